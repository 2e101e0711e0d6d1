// The texts of one evaluator, compiled once each in the engine's texts' realm, and the running of
// one of them for one property, within the evaluation's bounds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/limits.h"
#include "engine/result.h"
#include "engine/spidermonkey.h"
#include "engine/watchdog.h"
#include "sim/model/project.h"

namespace chainrig::engine {

class Evaluator;
class JsEngine;

struct RunRequest {
  double time;
  A_long layerUid;
  int handle;
  A_long compId;
  sim::ValueKind kind;  // what the stream holds; the result must be of that kind
  bool outermost;       // starts the evaluation's budget, rather than drawing on a running one
};

// The message a stopped evaluation reports on its stream.
std::string StopText(StopReason reason, const Limits& limits);

class Script {
 public:
  // Throws std::runtime_error when the engine cannot start.
  Script(Evaluator& evaluator, const Limits& limits);
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // A value of the stream's kind, the message of what went wrong, or a stop.
  Result<sim::Value> Run(const sim::ExpressionText& text, const RunRequest& request);
  // The running evaluation's step budget left, and charging it for work done elsewhere.
  double StepsLeft() const;
  void SetStepsLeft(double steps);

  // Code that a running text's eval or Function makes ("eval" or "function"): the function to
  // call, or a script exception is pending, or (nullptr, no exception) the evaluation is stopped.
  JSObject* CompileCode(const std::string& code, const char* mode);

 private:
  struct Compiled;
  // The text's function, or why it did not compile, as kept for the next run; or a stop.
  Result<const Compiled*> Compile(const std::string& text);
  // Rewrites and compiles (mode as JsEngine::Rewrite takes it).
  Result<JSObject*> Build(const std::string& text, const char* mode);

  Evaluator& evaluator_;
  const Limits& limits_;
  JsEngine& engine_;
  std::unordered_map<std::string, std::unique_ptr<Compiled>> compiled_;
  // Each property's compiled text, found by its handle without hashing the text again while the
  // property holds the very text it was compiled from (held here, so that no other text can take
  // its place in memory).
  struct Known {
    sim::ExpressionText text;
    const Compiled* compiled = nullptr;
  };
  std::vector<Known> byHandle_;
  std::unordered_map<std::string, std::unique_ptr<Compiled>> made_;  // by eval and Function
  // Tells this evaluator's project from every other's that the thread's engine ran, so that
  // runtime.js keeps what it found names to name for one project at a time.
  double project_;
};

}  // namespace chainrig::engine
