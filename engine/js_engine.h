// This thread's SpiderMonkey: one context with two realms. The parser's realm holds acorn and the
// rewrite and never runs a text; the texts' realm holds the host's objects (runtime.js) and every
// compiled text, and everything in it is frozen before the first text runs. Made on first use and
// kept for the thread's life, so that evaluators are cheap to make.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/spidermonkey.h"
#include "engine/watchdog.h"

namespace chainrig::engine {

struct ObjectModel;

class JsEngine {
 public:
  // Throws std::runtime_error when SpiderMonkey cannot start or the embedded scripts fail.
  static JsEngine& ForThisThread();
  // An engine over another object model, on a thread that has no engine: for the test that a
  // model runtime.js or the rewrite disagrees with stops the engine as it starts.
  static std::unique_ptr<JsEngine> StartOver(const ObjectModel& model);
  ~JsEngine();
  JsEngine(const JsEngine&) = delete;
  JsEngine& operator=(const JsEngine&) = delete;

  JSContext* cx() const { return cx_.get(); }
  JSObject* TextsGlobal() const;
  // The runtime's run(f, time, layer, stream, compId, steps, project) and the helpers every text
  // gets.
  JSObject* RunFunction() const;
  JSObject* Helpers() const;
  // The text's rewritten source, or why it was refused (its SyntaxError). mode: nullptr for a
  // text, "eval" or "function", as the rewrite takes them.
  Result<std::u16string> Rewrite(std::string_view text, const char* mode);

  // The step budget of the running evaluation, as its texts spend it.
  double StepsLeft() const;
  void SetStepsLeft(double steps);

  // The buffers runtime.js shares with the engine: one side writes numbers there that the other
  // reads at once, before any other code runs, without a call for each number.
  enum class Buffer {
    kMeter,    // the step budget left
    kResult,   // a result of numbers alone (ResultForm::kNumbers): -1 for a number, else the
               // array's length; then up to four numbers
    kMapped,   // the point a mapping gives
    kRead,     // a value of two to four numbers a text reads: the count, then the numbers
    kKeyTime,  // the time of the key a text asks for
  };
  std::span<double> Numbers(Buffer buffer, const JS::AutoCheckCannotGC& noGc) const;
  // A buffer of at least `size` numbers for a mask shape handed to runtime.js, grown as needed;
  // null when out of memory.
  JSObject* MaskBuffer(std::size_t size);
  // Where runtime.js put a result shape (ResultForm::kShapeNumbers): closed (1 or 0), the count
  // n, whether it has in and out tangents (1 or 0), then the n vertices and the tangents it has,
  // each as x and y. Null when out of memory.
  JSObject* ResultShape();

  Watchdog& watchdog() { return *watchdog_; }
  // Why the running evaluation is being stopped; set by the step meter, the watchdog and out of
  // memory, cleared when the next one starts.
  void Stop(StopReason reason);
  std::optional<StopReason> Stopping() const { return stopping_; }
  void ClearStop() { stopping_.reset(); }
  // The stop as a result: the first reason given, or the time where the engine stopped for none.
  Stopped Halted() const { return {stopping_.value_or(StopReason::kTime)}; }
  // Stops the evaluation for running out of memory, and gives the stop.
  Stopped OutOfMemory();
  // After a stopped evaluation: what it left is collected and handed back to the system.
  void Reclaim();
  void SetHeapLimit(std::size_t bytes);

 private:
  explicit JsEngine(const ObjectModel& model);
  static bool OnInterrupt(JSContext* cx);
  static double OnClockRead(double microseconds, JSContext* cx);

  struct DestroyContext {
    void operator()(JSContext* cx) const { JS_DestroyContext(cx); }
  };

  // Declared in the order they are made, so that they go in reverse however the making ends: the
  // roots and the watchdog before the context, the job queue after it.
  struct Jobs;
  std::unique_ptr<Jobs> jobs_;
  std::unique_ptr<JSContext, DestroyContext> cx_;
  std::unique_ptr<Watchdog> watchdog_;
  std::optional<StopReason> stopping_;
  std::size_t heapLimit_ = 0;
  struct Roots;
  std::unique_ptr<Roots> roots_;
};

}  // namespace chainrig::engine
