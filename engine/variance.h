// Whether a value can change from one time to the next, learnt from what its evaluation did, never
// from its text's words. An evaluation's result can vary when it, or any evaluation it waited on:
//
// - read the time: `time` (runtime.js's readTime; the time is no argument of a text's function,
//   so `arguments` does not reach it), also in code that eval or Function made;
// - used chance or the clock: Math.random (runtime.js), and Date and Intl's formats without a date
//   (every clock read of the engine, through its hook in js_engine.cpp);
// - read a stream at its own time whose own value changes with time (keys that differ): its own
//   `value`, a property without an expression, a layer's own transform while it runs;
// - read a value, a transform or a mask path that varies, at any time;
// - met a circular reference or waited too deep: what it got depends on who waited on it;
// - was stopped (steps, time, memory): nothing of it is kept, and its stream is evaluated again
//   at every time.
//
// What cannot vary is kept with what it read (a `Record`), and at a later time it is used again
// only where every read it made would be decided the same way then: the same evaluations, the
// same circular and pre-expression choices, the same nesting and the same step budget. Anything
// else is evaluated as if from nothing, so a sweep of times gives what evaluating each time from
// nothing gives, byte for byte.
//
// A sweep follows the time before (sweep_trail.h). Where that time asked at its own time
// alone, an ask of it that ran nothing and was answered with kept values and transforms alone is
// answered alike at the next time, while every ask before it did as at the time before: the same
// steps into the memo, and no change to what is kept. It keeps its answer, and what it put in the
// memo is put again (Evaluator::Defer) before anything asks for a kept value or transform, so
// that whatever follows finds what it would have found.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/transform.h"

namespace chainrig::engine {

struct Outcome;

// What identifies a kept value or transform: 0 for one that varies, else its record's number.
using KeptId = std::uint64_t;

// One read an evaluation made that the evaluator decided, in the order it made them.
struct KeptRead {
  enum class Kind : std::uint8_t {
    kValue,   // a text read a property with an expression
    kDirect,  // a transform read the stream it is made of
    kMatrix,  // a layer's transform
  };
  Kind kind = Kind::kValue;
  // kValue: read pre-expression because its layer's transform was running; kMatrix: the same.
  bool own = false;
  bool atOwnTime = true;  // at the reading evaluation's own time, else at `time`
  int key = 0;            // the stream's handle, or the layer's uid
  double time = 0;
  KeptId id = 0;  // what it read
};

// An evaluation whose result cannot vary, and what it read.
struct Record {
  KeptId id = 0;
  std::shared_ptr<const Outcome> outcome;
  double steps = 0;  // its own, without the evaluations it waited on
  std::vector<KeptRead> reads;
};

// A layer's transform that cannot vary, and the reads it is made of.
struct MatrixRecord {
  KeptId id = 0;
  Mat4 world;
  std::vector<KeptRead> reads;
};

}  // namespace chainrig::engine
