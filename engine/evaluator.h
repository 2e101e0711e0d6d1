// Evaluates the project's expressions as the host does: each text compiled once, values read
// post-expression and memoised per time, a layer's own transform read pre-expression while one of
// its transform streams runs, circular references reported as errors. Every text is untrusted: one
// that runs too long, loops or takes too much memory is stopped with an error on its own stream,
// and nothing it does reaches another's value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "engine/project_index.h"
#include "engine/result.h"
#include "engine/timed_table.h"
#include "engine/transform.h"
#include "engine/variance.h"
#include "sim/model/project.h"

namespace chainrig::engine {

class Script;

// A stream's value at one time, as the host reports it: never a failure, since a stream always has
// a value. Where its expression fails (a script error, or a stop told as one), `error` says why and
// `value` is the stream's own value, as the host keeps it.
struct Outcome {
  sim::Value value;
  std::optional<std::string> error;
};

// Evaluations that may wait on one another at once; deeper nesting is reported, not followed.
inline constexpr std::size_t kMaxNesting = 64;
// Memoised values and matrices kept at most; past that they are forgotten and found again.
inline constexpr std::size_t kMaxMemoised = std::size_t{1} << 20;

class Evaluator {
 public:
  // What the evaluator keeps from one time to the next: nothing (each time as if from nothing
  // after Forget()), or every value and transform that cannot vary (variance.h).
  enum class Keep { kNothing, kWhatCannotVary };

  // The project must outlive the evaluator. Forget() after a value or an expression text
  // changes; a project whose layers, effects or names change needs an evaluator of its own.
  explicit Evaluator(const sim::Project& project, Limits limits = {}, Keep keep = Keep::kNothing);
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  const ProjectIndex& Index() const { return *index_; }

  // The stream's value at that time of its own composition, after its expression. Throws
  // std::invalid_argument for a time that is not finite.
  Outcome Evaluate(int handle, double time);
  // Throws std::invalid_argument for a stream that belongs to no layer of the project.
  Outcome Evaluate(const sim::Stream& stream, double time);
  // The same as Evaluate, as the evaluator holds it, not copied: for reports of every stream.
  std::shared_ptr<const Outcome> Shared(int handle, double time);
  // The layer's space to world space at that time, post-expression.
  Mat4 WorldMatrix(const sim::Layer& layer, double time);
  const Limits& limits() const { return limits_; }

  // Drops every memoised value and what was kept; compiled texts are kept.
  void Forget();
  // Before the next time of a sweep: drops the values of the times evaluated and keeps what cannot
  // vary, so that memory does not grow with the number of times.
  void ForgetTimes();
  // Whether the stream's value is kept for the next time: its last evaluation could not vary.
  bool Keeps(const sim::Stream& stream) const;
  // Whether nothing is held for any time, as after ForgetTimes().
  bool HoldsNoTime() const {
    return memo_.size() == 0 && matrices_.size() == 0 && deferred_.empty();
  }
  // What tells a sweep (SweepTrail) which asks of a time the next can answer alike. FreshWork:
  // evaluations run and transforms made rather than served from what was kept, reads at another
  // time than the reader's own, calls of Forget().
  std::uint64_t FreshWork() const { return fresh_; }
  // Answers given that can vary: values and transforms that were not kept.
  std::uint64_t VaryingAnswers() const { return varying_; }
  // Changes to what is kept: a record made, replaced or dropped, Forget(), and a memo emptied
  // because it was full. While there are none, asking alike is answered alike.
  std::uint64_t KeptChanges() const { return changes_; }

  // A sweep's trail (SweepTrail): what was put in the memo, in order. An ask at one time
  // that ran nothing and was answered only with what was kept puts in the memo what it put at
  // the time before, where everything asked before it did alike; Defer puts it again at the new
  // time without the checks that found it, once something could read it.
  struct TrailStep {
    std::uint32_t slot;  // a stream's handle, or a transform's MatrixSlot
    bool matrix;
    bool atTime;  // at the time traced, else at another
    KeptId id;
    bool operator==(const TrailStep&) const = default;
  };
  // While `steps` is set, every step the evaluator takes is added to it; `time` is the time
  // asked at.
  void Trace(std::vector<TrailStep>* steps, double time);
  // Puts again at `time` what steps of kept values and transforms, at the time traced, put: once
  // something asks for a kept value or transform, or the memo could fill, so that it finds what
  // it would have found. The steps must stay as they are until then, ForgetTimes() or Settle().
  void Defer(const TrailStep* begin, const TrailStep* end, double time);
  // Puts what was deferred now.
  void Settle();

  // For the natives the scripts call; they throw Unwind (result.h) while the evaluation is stopped.
  enum class Mode { kToWorld, kFromWorld, kToWorldVec, kFromWorldVec };
  // A property as a script reads it: its own value while it is the one being evaluated, else
  // post-expression; a circular reference is an error for the evaluation that made it. Without
  // a time, at the evaluation's own.
  Outcome Read(int handle, std::optional<double> time);
  Vec3 Map(const sim::Layer& layer, Mode mode, const Vec3& p, std::optional<double> time);
  double CurrentTime() const;
  // The running evaluation used something that differs at another time or on another call.
  void NoteVaries();
  Script& script() { return *script_; }

  // Pre-expression value at a composition time.
  static sim::Value OwnValue(const StreamEntry& entry, double time);

 private:
  struct Frame {
    int handle;
    double time;
    A_long layerUid;
    bool transform;
    std::optional<std::string> sticky;  // an error the text's own catch cannot hide
  };
  using ValueKey = std::pair<int, double>;
  struct MatrixKey {
    A_long uid;
    double time;
    bool pre;
    bool operator==(const MatrixKey&) const = default;
  };
  struct Memo {
    std::shared_ptr<const Outcome> outcome;
    KeptId id = 0;
  };
  struct MatrixMemo {
    Mat4 world;
    KeptId id = 0;
  };
  // What the evaluation or transform being made has read so far, while what cannot vary is kept.
  struct Recorder {
    std::vector<KeptRead> reads;
    bool varies = false;
    double childSteps = 0;  // spent by the evaluations it waited on
  };
  class FrameScope;
  class RecorderScope;
  class Replay;
  struct ReplayFrame {
    int handle;
    A_long layerUid;
    bool transform;
  };
  // A replay's own lists, kept from one to the next so that a replay allocates nothing.
  struct ReplayScratch {
    std::vector<ReplayFrame> stack;
    std::vector<std::pair<ValueKey, const Record*>> values;
    std::vector<std::pair<MatrixKey, const MatrixRecord*>> matrices;
  };

  // Held in the memo until it next changes: to be read at once.
  const Memo& Computed(const StreamEntry& entry, int handle, double time);
  // Puts a kept value or transform in the memo at that time, as a replay found it.
  void MemoiseKept(std::size_t handle, double time, const Record& record);
  void MemoiseKept(std::size_t slot, double time, const MatrixRecord& record);
  // Counts an answer that can vary, and adds to the trail what was put in the memo.
  const Memo& Answered(const Memo& memo);
  void Traced(std::size_t slot, bool matrix, double time, KeptId id);
  Memo Run(const StreamEntry& entry, int handle, double time);
  // Whether the stream's evaluation is running, waiting on the one that asks.
  bool Waiting(int handle) const;
  bool OwnTransformRunning(A_long layerUid) const;
  // A layer's transform's place, read pre-expression or not, among every layer's.
  std::size_t MatrixSlot(A_long uid, bool pre) const;
  MatrixMemo LayerToWorld(const sim::Layer& layer, double time, int depth);
  // Notes a read of the stream's own value at the reader's own time or another.
  void NoteOwnValue(const StreamEntry& entry, bool atOwnTime);
  void Note(const KeptRead& read);

  const sim::Project& project_;
  Limits limits_;
  Keep keep_;
  std::unique_ptr<ProjectIndex> index_;
  std::unique_ptr<Script> script_;
  std::vector<Frame> frames_;
  TimedTable<Memo> memo_;            // by handle
  TimedTable<MatrixMemo> matrices_;  // by MatrixSlot
  ReplayScratch scratch_;
  std::vector<Recorder> recorders_;
  KeptId lastId_ = 0;
  std::vector<Record> kept_;                // by handle; id 0 where none is kept
  std::vector<MatrixRecord> keptMatrices_;  // by MatrixSlot; id 0 where none is kept
  std::vector<bool> neverKept_;  // by handle: stopped once, evaluated again at every time
  std::uint64_t fresh_ = 0;
  std::uint64_t varying_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<TrailStep>* trace_ = nullptr;
  double traceTime_ = 0;
  std::vector<std::pair<const TrailStep*, const TrailStep*>> deferred_;
  double deferredTime_ = 0;
  std::size_t deferredSteps_ = 0;  // at most what the deferred steps add to the memo
};

}  // namespace chainrig::engine
