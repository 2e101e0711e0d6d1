#include "engine/script.h"

#include <atomic>
#include <cstdint>

#include "engine/js_engine.h"
#include "engine/js_text.h"
#include "engine/js_values.h"
#include "engine/natives.h"
#include "engine/spidermonkey.h"

namespace chainrig::engine {
namespace {

// Code made by eval and Function is kept for reuse up to this many distinct texts; past that it
// is compiled each time, so that a text making endless new code cannot fill the memory with it.
constexpr std::size_t kMaxMade = 1024;

// What a failed call into the engine means: a stop (no exception, or out of memory), or the
// script error's message.
template <typename T>
Result<T> CallFailure(JsEngine& engine) {
  JSContext* cx = engine.cx();
  if (!JS_IsExceptionPending(cx)) {
    return engine.Halted();
  }
  if (JS_IsThrowingOutOfMemory(cx)) {
    return engine.OutOfMemory();
  }
  return ScriptError{TakeErrorText(cx)};
}

// Whole numbers, each given once in the process: a double holds them exactly up to 2^53.
double NextProjectNumber() {
  static std::atomic<std::int64_t> last{0};
  return static_cast<double>(++last);
}

std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = time.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

std::string StopText(StopReason reason, const Limits& limits) {
  switch (reason) {
    case StopReason::kSteps:
      return "stopped after " + std::to_string(limits.steps) + " steps";
    case StopReason::kTime:
      return "stopped after running " + Seconds(limits.time);
    case StopReason::kMemory:
      return "out of memory: an expression may use " + std::to_string(limits.memory >> 20) + " MB";
  }
  return "stopped";
}

struct Script::Compiled {
  explicit Compiled(JSContext* cx) : function(cx) {}
  JS::PersistentRootedObject function;
  std::string error;
};

Script::Script(Evaluator& evaluator, const Limits& limits)
    : evaluator_(evaluator),
      limits_(limits),
      engine_(JsEngine::ForThisThread()),
      project_(NextProjectNumber()) {}

Script::~Script() = default;

double Script::StepsLeft() const {
  return engine_.StepsLeft();
}

void Script::SetStepsLeft(double steps) {
  engine_.SetStepsLeft(steps);
}

Result<JSObject*> Script::Build(const std::string& text, const char* mode) {
  JSContext* cx = engine_.cx();
  if (text.size() > limits_.textBytes) {
    return ScriptError{"the text is " + std::to_string(text.size()) +
                       " bytes long; the engine compiles texts of up to " +
                       std::to_string(limits_.textBytes) + " bytes"};
  }
  Result<std::u16string> rewritten = engine_.Rewrite(text, mode);
  const std::u16string* source = rewritten.value();
  if (source == nullptr) {
    return std::move(rewritten).Failure<JSObject*>();
  }
  JS::CompileOptions options(cx);
  // Parsed whole now, within the compilation's own time, not on the first run.
  options.setFileAndLine("expression", 1).setForceFullParse();
  JS::SourceText<char16_t> code;
  JS::RootedValue outer(cx), inner(cx);
  JS::RootedValue helpers(cx, JS::ObjectValue(*engine_.Helpers()));
  if (!code.init(cx, source->data(), source->size(), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, code, &outer) ||
      !JS::Call(cx, JS::UndefinedHandleValue, outer, JS::HandleValueArray(helpers), &inner)) {
    return CallFailure<JSObject*>(engine_);
  }
  if (!inner.isObject()) {
    return ScriptError{"the rewrite made no function"};
  }
  // One compiled function serves every property with the same text: nothing may stick to it.
  JS::RootedObject function(cx, &inner.toObject());
  if (!JS_DeepFreezeObject(cx, function)) {
    return CallFailure<JSObject*>(engine_);
  }
  return function.get();
}

Result<const Script::Compiled*> Script::Compile(const std::string& text) {
  if (auto it = compiled_.find(text); it != compiled_.end()) {
    return it->second.get();
  }
  // A text's compilation has a time of its own, charged to no evaluation that waits on it: the
  // waiting one's deadline moves on by what the compilation took.
  Watchdog& watchdog = engine_.watchdog();
  const Watchdog::Clock::time_point outer = watchdog.Deadline();
  const Watchdog::Clock::time_point started = Watchdog::Clock::now();
  watchdog.SetDeadline(started + limits_.compileTime);
  Result<JSObject*> built = Build(text, nullptr);
  watchdog.SetDeadline(outer + (Watchdog::Clock::now() - started));
  auto compiled = std::make_unique<Compiled>(engine_.cx());
  if (const Stopped* stopped = built.stopped()) {
    if (stopped->reason != StopReason::kTime) {
      return *stopped;
    }
    // Too long to compile is the text's own failure, and it would be as long the next time.
    engine_.ClearStop();
    compiled->error =
        "stopped after running " + Seconds(limits_.compileTime) + " while compiling the expression";
  } else if (const ScriptError* error = built.error()) {
    compiled->error = error->message;
  } else {
    compiled->function = *built.value();
  }
  return compiled_.emplace(text, std::move(compiled)).first->second.get();
}

JSObject* Script::CompileCode(const std::string& code, const char* mode) {
  JSContext* cx = engine_.cx();
  const std::string key = std::string(mode) + ":" + code;
  auto it = made_.find(key);
  if (it == made_.end()) {
    Result<JSObject*> built = Build(code, mode);
    if (built.stopped() != nullptr) {
      return nullptr;
    }
    auto compiled = std::make_unique<Compiled>(cx);
    if (const ScriptError* error = built.error()) {
      compiled->error = error->message;
    } else {
      compiled->function = *built.value();
    }
    if (made_.size() >= kMaxMade) {
      made_.clear();
    }
    it = made_.emplace(key, std::move(compiled)).first;
  }
  if (it->second->function) {
    return it->second->function;
  }
  // As eval does: the text that asked for the code gets a SyntaxError it can catch.
  std::string_view text = it->second->error;
  if (text.starts_with("SyntaxError: ")) {
    text.remove_prefix(std::string_view("SyntaxError: ").size());
  }
  JS::RootedString message(cx, NewString(cx, text));
  JS::RootedString file(cx, JS_NewStringCopyZ(cx, "eval"));
  JS::RootedObject stack(cx);
  JS::RootedValue error(cx);
  JS::Rooted<mozilla::Maybe<JS::Value>> cause(cx, mozilla::Nothing());
  if (message && file &&
      JS::CreateError(cx, JSEXN_SYNTAXERR, stack, file, 0, 0, nullptr, message, cause, &error)) {
    JS_SetPendingException(cx, error);
  }
  return nullptr;
}

Result<sim::Value> Script::Run(const sim::ExpressionText& text, const RunRequest& request) {
  JSContext* cx = engine_.cx();
  JSAutoRealm realm(cx, engine_.TextsGlobal());
  const RunningScope scope(evaluator_);
  Watchdog& watchdog = engine_.watchdog();
  if (request.outermost) {
    engine_.ClearStop();
    engine_.SetHeapLimit(limits_.memory);
    watchdog.Arm(Watchdog::CoarseNow() + limits_.time, limits_.memory);
  }
  Result<sim::Value> result = [&]() -> Result<sim::Value> {
    const auto slot = static_cast<std::size_t>(request.handle);
    if (byHandle_.size() <= slot) {
      byHandle_.resize(slot + 1);
    }
    Known& known = byHandle_[slot];
    if (!known.text.SharesWith(text)) {
      Result<const Compiled*> compiled = Compile(*text);
      if (compiled.value() == nullptr) {
        return std::move(compiled).Failure<sim::Value>();
      }
      known = {text, *compiled.value()};
    }
    const Compiled* compiled = known.compiled;
    if (!compiled->function) {
      return ScriptError{compiled->error};
    }
    JS::RootedValueArray<7> args(cx);
    args[0].setObject(*compiled->function);
    args[1].setDouble(request.time);
    args[2].setInt32(request.layerUid);
    args[3].setInt32(request.handle);
    args[4].setInt32(request.compId);
    args[5].setNumber(request.outermost ? static_cast<double>(limits_.steps) : -1.0);
    args[6].setDouble(project_);
    JS::RootedValue out(cx);
    JS::RootedValue run(cx, JS::ObjectValue(*engine_.RunFunction()));
    if (!JS::Call(cx, JS::UndefinedHandleValue, run, args, &out)) {
      return CallFailure<sim::Value>(engine_);
    }
    std::variant<sim::Value, std::string> value = ReadValue(engine_, out, request.kind);
    if (auto* v = std::get_if<sim::Value>(&value)) {
      return std::move(*v);
    }
    return ScriptError{std::get<std::string>(std::move(value))};
  }();
  if (request.outermost) {
    watchdog.Disarm();
    if (result.stopped() != nullptr) {
      engine_.Reclaim();
    }
    engine_.ClearStop();
  }
  return result;
}

}  // namespace chainrig::engine
