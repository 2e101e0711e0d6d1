// This thread's SpiderMonkey: one context with two realms. The parser's realm holds acorn and the
// rewrite and never runs a text; the texts' realm holds the host's objects (runtime.js) and every
// compiled text, and everything in it is frozen before the first text runs. Made on first use and
// kept for the thread's life, so that evaluators are cheap to make.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/js_names.h"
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
  // The runtime's run(f, time, layer, stream, compId, steps) and the helpers every text gets.
  JSObject* RunFunction() const;
  JSObject* Helpers() const;
  // The names the natives give what they make.
  const JsNames& Names() const { return names_; }

  // The text's rewritten source, or why it was refused (its SyntaxError). mode: nullptr for a
  // text, "eval" or "function", as the rewrite takes them.
  Result<std::u16string> Rewrite(std::string_view text, const char* mode);

  // The step budget of the running evaluation, as its texts spend it.
  double StepsLeft() const;
  void SetStepsLeft(double steps);
  // Where runtime.js puts a result of numbers alone (ResultForm::kNumbers): -1 for a number, else
  // the array's length, then up to four numbers. Read at once, before any other code runs.
  static constexpr std::size_t kResultNumbers = 5;
  std::array<double, kResultNumbers> ResultNumbers() const;
  // Where the mapping native puts the point it gives runtime.js, which makes the array of it.
  void SetMappedPoint(double x, double y, double z);
  // Where the value native puts a value of two to four numbers, of which runtime.js makes the
  // array.
  void SetReadNumbers(std::span<const double> numbers);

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
  JsNames names_{};
};

}  // namespace chainrig::engine
