/*
 * Starts SpiderMonkey for a thread and keeps what running expressions needs from it. The
 * constructor makes a context with its limits and hooks, then two globals: one where the parser
 * and the rewrite load, and one where lockdown.js and runtime.js load. Rewrite() works in the
 * first; the run function, the helpers and the number arrays come from the second. Those arrays
 * are memory that script and C++ both reach. A failure while starting throws, while a later stop
 * is recorded through Stop(), where the first reason stands.
 */
#include "engine/js_engine.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

#include "engine/embedded_js.h"
#include "engine/js_text.h"
#include "engine/limits.h"
#include "engine/natives.h"
#include "engine/object_model.h"
#include "engine/spidermonkey.h"

namespace chainrig::engine {
namespace {

// Room left on the thread's stack below the engine's own limit, for the C++ frames between two
// of its checks (a native, the evaluator, the next call into a text).
constexpr std::size_t kStackMargin = 512 * 1024;

// SpiderMonkey is started once per process and shut down at its exit, after every thread's
// context is gone.
struct Platform {
  Platform() {
    if (!JS_Init()) {
      throw std::runtime_error("the expression engine (SpiderMonkey) cannot start");
    }
  }
  ~Platform() { JS_ShutDown(); }
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
};

// A static local is initialised once even when several threads arrive together. If the constructor
// throws, it stays uninitialised and the next call tries again.
void StartPlatform() {
  static const Platform platform;
}

// Gives 0 where the thread's attributes cannot be read, which the constructor takes as a reason to
// leave the engine's own stack quota alone.
std::size_t StackSize() {
  pthread_attr_t attr;
  std::size_t size = 0;
  void* base = nullptr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

// The global the rewrite reads the object model from while it loads, and that is gone after.
constexpr const char* kModelName = "$objectModel";

const JSClass kGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// No text may make code from a string behind the rewrite's back: eval and Function are the
// runtime's, and every other way to the compiler is refused.
bool RefuseCodeFromStrings(JSContext*, JS::RuntimeCode, JS::HandleString) {
  // Returning false makes the engine throw in the script that asked, rather than compile the
  // string.
  return false;
}
const JSSecurityCallbacks kSecurity = {RefuseCodeFromStrings, nullptr};

JSObject* NewGlobal(JSContext* cx) {
  JS::RealmOptions options;
  return JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
}

// Runs one embedded script in the current realm and hands back its completion value.
void Load(JSContext* cx, std::string_view source, const char* name, JS::MutableHandleValue out) {
  JS::CompileOptions options(cx);
  options.setFileAndLine(name, 1);
  JS::SourceText<mozilla::Utf8Unit> text;
  // Borrowed means the engine neither copies nor frees the source, so its characters must stay in
  // place while it is compiled.
  if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, text, out)) {
    // A call that fails with no exception pending was cut off by the interrupt callback, so there
    // is no error text to take.
    const std::string error = JS_IsExceptionPending(cx) ? TakeErrorText(cx) : "stopped";
    throw std::runtime_error(std::string("the expression engine cannot load ") + name + ": " +
                             error);
  }
}

// The buffers runtime.js exports, by their names there, in the order of JsEngine::Buffer.
struct SharedBuffer {
  const char* name;
  std::size_t size;
};
constexpr SharedBuffer kBuffers[] = {
    {"meter", 1}, {"numbers", 5}, {"mapped", 3}, {"read", 5}, {"keyTime", 1},
};

}  // namespace

// An expression's value is computed at once: the reactions of its promises never run.
struct JsEngine::Jobs final : JS::JobQueue {
  JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }
  bool enqueuePromiseJob(JSContext*, JS::HandleObject, JS::HandleObject, JS::HandleObject,
                         JS::HandleObject) override {
    return true;
  }
  void runJobs(JSContext*) override {}
  bool empty() const override { return true; }

 private:
  ::js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext*) override {
    // Nothing is ever queued, so there is nothing to put aside and an empty saved state will do.
    return ::js::MakeUnique<SavedJobQueue>();
  }
};

// One root for each buffer below, and one buffer for each of JsEngine::Buffer.
static_assert(std::size(kBuffers) == 5 &&
              static_cast<std::size_t>(JsEngine::Buffer::kKeyTime) + 1 == std::size(kBuffers));

struct JsEngine::Roots {
  explicit Roots(JSContext* cx)
      : parser(cx),
        texts(cx),
        rewrite(cx),
        run(cx),
        helpers(cx),
        kept(cx),
        mask(cx),
        buffers{JS::PersistentRootedObject(cx), JS::PersistentRootedObject(cx),
                JS::PersistentRootedObject(cx), JS::PersistentRootedObject(cx),
                JS::PersistentRootedObject(cx)} {}
  JS::PersistentRootedObject parser;
  JS::PersistentRootedObject texts;
  JS::PersistentRootedObject rewrite;
  JS::PersistentRootedObject run;
  JS::PersistentRootedObject helpers;
  JS::PersistentRootedObject kept;  // what runtime.js gave the engine to keep
  JS::PersistentRootedObject mask;  // the mask shapes' buffer, a Float64Array; null until needed
  std::array<JS::PersistentRootedObject, std::size(kBuffers)> buffers;  // Float64Arrays
};

JsEngine& JsEngine::ForThisThread() {
  // The platform must exist before the first context. On the main thread it also outlives the
  // engine, since thread-local objects are destroyed before static ones.
  StartPlatform();
  thread_local std::unique_ptr<JsEngine> engine(new JsEngine(EngineObjectModel()));
  return *engine;
}

// The engine made here belongs to the caller and is not the one ForThisThread() hands out.
std::unique_ptr<JsEngine> JsEngine::StartOver(const ObjectModel& model) {
  StartPlatform();
  return std::unique_ptr<JsEngine>(new JsEngine(model));
}

JsEngine::JsEngine(const ObjectModel& model)
    : jobs_(std::make_unique<Jobs>()), cx_(JS_NewContext(static_cast<uint32_t>(Limits{}.memory))) {
  if (cx_ == nullptr) {
    throw std::runtime_error("the expression engine cannot make its context");
  }
  JSContext* cx = cx_.get();
  // OnInterrupt is static and finds its engine through this pointer, so it is set before the
  // callback is added.
  JS_SetContextPrivate(cx, this);
  const std::size_t stack = StackSize();
  // A stack of 8 MiB gives the engine 7.5 MiB. One of 1 MiB or less, or of unknown size, keeps the
  // default quota, since taking the margin off would leave the engine less than half.
  if (stack > 2 * kStackMargin) {
    JS_SetNativeStackQuota(cx, stack - kStackMargin);
  }
  // SpiderMonkey needs its self-hosted built-ins before the first global is made.
  if (!JS::InitSelfHostedCode(cx)) {
    throw std::runtime_error("the expression engine cannot start its built-ins");
  }
  SetHeapLimit(Limits{}.memory);
  JS::SetJobQueue(cx, jobs_.get());
  JS_SetSecurityCallbacks(cx, &kSecurity);
  JS_AddInterruptCallback(cx, OnInterrupt);
  // This hook belongs to the process and not to the context, so each engine sets the same function
  // again.
  JS::SetReduceMicrosecondTimePrecisionCallback(OnClockRead);
  // The request may come from another thread: it only asks the engine to call OnInterrupt at its
  // next check. OnInterrupt reads `watchdog_`, so this must be in place before the first script
  // runs in Load() below.
  watchdog_ = std::make_unique<Watchdog>([cx] { JS_RequestInterruptCallback(cx); });
  roots_ = std::make_unique<Roots>(cx);

  roots_->parser = NewGlobal(cx);
  roots_->texts = NewGlobal(cx);
  if (!roots_->parser || !roots_->texts) {
    throw std::runtime_error("the expression engine cannot make its realms");
  }
  {
    JSAutoRealm realm(cx, roots_->parser);
    JS::RootedValue ignored(cx);
    if (!JS::InitRealmStandardClasses(cx)) {
      throw std::runtime_error("the expression engine cannot start its parser's realm");
    }
    Load(cx, js::kAcorn, "acorn.js", &ignored);
    // The rewrite takes the names it binds and the helpers it hands on as it loads.
    JS::RootedObject names(cx, NewObjectModel(cx, model));
    JS::RootedValue namesValue(cx, names ? JS::ObjectValue(*names) : JS::UndefinedValue());
    // Defined without JSPROP_PERMANENT, so that it can be deleted once the rewrite has loaded.
    if (!names || !JS_DefineProperty(cx, roots_->parser, kModelName, namesValue, 0)) {
      throw std::runtime_error("the expression engine cannot make its object model");
    }
    Load(cx, js::kRewrite, "rewrite.js", &ignored);
    if (!JS_DeleteProperty(cx, roots_->parser, kModelName)) {
      throw std::runtime_error("the expression engine cannot make its object model");
    }
    JS::RootedValue rewrite(cx);
    if (!JS_GetProperty(cx, roots_->parser, "$rewrite", &rewrite) || !rewrite.isObject()) {
      throw std::runtime_error("the expression engine's rewrite did not load");
    }
    roots_->rewrite = &rewrite.toObject();
  }
  JSAutoRealm realm(cx, roots_->texts);
  if (!JS::InitRealmStandardClasses(cx)) {
    throw std::runtime_error("the expression engine cannot start the expressions' realm");
  }
  JS::RootedValue harden(cx), factory(cx), made(cx);
  // Both scripts are loaded for their completion values: what lockdown.js ends with is passed on
  // as the second argument, and runtime.js ends with the function called below. lockdown.js runs
  // first, so runtime.js starts in a realm it has already worked on.
  Load(cx, js::kLockdown, "lockdown.js", &harden);
  Load(cx, js::kRuntime, "runtime.js", &factory);
  JS::RootedObject natives(cx, NewNatives(cx));
  JS::RootedObject names(cx, NewObjectModel(cx, model));
  if (!natives || !names) {
    throw std::runtime_error("the expression engine cannot make its natives");
  }
  // The order is what runtime.js's function takes: the natives, lockdown.js's value, the object
  // model.
  JS::RootedValueArray<3> args(cx);
  args[0].setObject(*natives);
  args[1].set(harden);
  args[2].setObject(*names);
  JS::RootedValue run(cx), helpers(cx);
  if (!JS::Call(cx, JS::UndefinedHandleValue, factory, args, &made) || !made.isObject()) {
    const std::string error = JS_IsExceptionPending(cx) ? TakeErrorText(cx) : "stopped";
    throw std::runtime_error("the expression engine cannot start runtime.js: " + error);
  }
  JS::RootedObject exported(cx, &made.toObject());
  if (!JS_GetProperty(cx, exported, "run", &run) || !run.isObject() ||
      !JS_GetProperty(cx, exported, "helpers", &helpers) || !helpers.isObject()) {
    throw std::runtime_error("the expression engine's runtime.js exports nothing to run");
  }
  roots_->run = &run.toObject();
  roots_->helpers = &helpers.toObject();
  // The whole export object stays rooted, because ResultShape() reads its `shape` afresh at each
  // call.
  roots_->kept = exported;
  for (std::size_t i = 0; i < std::size(kBuffers); ++i) {
    JS::RootedValue buffer(cx);
    // The lengths are checked here because Numbers() makes its spans from the sizes in kBuffers
    // and not from the arrays: a shorter array would be read past its end.
    if (!JS_GetProperty(cx, exported, kBuffers[i].name, &buffer) || !buffer.isObject() ||
        !JS_IsFloat64Array(&buffer.toObject()) ||
        JS_GetTypedArrayLength(&buffer.toObject()) != kBuffers[i].size) {
      throw std::runtime_error(
          std::string("the expression engine's runtime.js exports no buffer ") + kBuffers[i].name);
    }
    roots_->buffers[i] = &buffer.toObject();
  }
}

// Defined here, where Jobs and Roots are complete types, as their unique_ptrs need in order to
// delete them.
JsEngine::~JsEngine() = default;

JSObject* JsEngine::TextsGlobal() const {
  return roots_->texts;
}

JSObject* JsEngine::RunFunction() const {
  return roots_->run;
}

JSObject* JsEngine::Helpers() const {
  return roots_->helpers;
}

// Every read of the clock by Date and Intl passes here: the evaluation that made it varies.
double JsEngine::OnClockRead(double microseconds, JSContext*) {
  NoteRunningVaries();
  return microseconds;
}

// The span points into the array's own storage, which a collection may move. It must not be used
// after `noGc` ends, and nothing that can collect may run in between.
std::span<double> JsEngine::Numbers(Buffer buffer, const JS::AutoCheckCannotGC& noGc) const {
  const auto i = static_cast<std::size_t>(buffer);
  bool shared = false;
  return {JS_GetFloat64ArrayData(roots_->buffers[i], &shared, noGc), kBuffers[i].size};
}

// A buffer large enough is handed out again with its old numbers in it, and a grown one starts as
// zeros without them, so the caller must write what it needs. Asking for 10 first makes 64 places;
// asking then for 65 makes 130. On failure the old buffer stays rooted and nullptr is returned.
JSObject* JsEngine::MaskBuffer(std::size_t size) {
  if (!roots_->mask || JS_GetTypedArrayLength(roots_->mask) < size) {
    // Twice what is asked, so that growing a shape by a vertex at a time makes few buffers.
    JSObject* grown = JS_NewFloat64Array(cx(), std::max<std::size_t>(64, size * 2));
    if (grown == nullptr) {
      return nullptr;
    }
    roots_->mask = grown;
  }
  return roots_->mask;
}

// Gives nullptr where the property cannot be read or holds anything but a Float64Array. The
// pointer is not rooted for the caller.
JSObject* JsEngine::ResultShape() {
  JS::RootedValue shape(cx());
  if (!JS_GetProperty(cx(), roots_->kept, "shape", &shape) || !shape.isObject() ||
      !JS_IsFloat64Array(&shape.toObject())) {
    return nullptr;
  }
  return &shape.toObject();
}

// The count lives in the one-element `meter` array, so script and C++ read and write the same
// number without calling each other.
double JsEngine::StepsLeft() const {
  const JS::AutoCheckCannotGC noGc;
  return Numbers(Buffer::kMeter, noGc)[0];
}

void JsEngine::SetStepsLeft(double steps) {
  const JS::AutoCheckCannotGC noGc;
  Numbers(Buffer::kMeter, noGc)[0] = steps;
}

bool JsEngine::OnInterrupt(JSContext* cx) {
  auto* engine = static_cast<JsEngine*>(JS_GetContextPrivate(cx));
  // The engine may interrupt for reasons of its own, so a call with nothing tripped lets the
  // script go on. Returning false ends it without an exception, which no catch in the text can
  // hold.
  if (const std::optional<StopReason> reason = engine->watchdog_->Tripped()) {
    engine->Stop(*reason);
    return false;
  }
  return true;
}

void JsEngine::Stop(StopReason reason) {
  // The first reason is kept: if time runs out and memory then fails while the script unwinds, the
  // stop is still told as the first.
  if (!stopping_) {
    stopping_ = reason;
  }
}

// The pending exception is cleared first, so that it is not still there at the next call into the
// engine. Where a stop was already recorded, Stop() leaves that reason in place.
Stopped JsEngine::OutOfMemory() {
  JS_ClearPendingException(cx());
  Stop(StopReason::kMemory);
  return Halted();
}

// Runs the rewrite in the parser's realm and gives the new source, a script error, or a stop. A
// null `mode` leaves the second argument undefined.
Result<std::u16string> JsEngine::Rewrite(std::string_view text, const char* mode) {
  JSContext* cx = cx_.get();
  JSAutoRealm realm(cx, roots_->parser);
  JS::RootedValueArray<2> args(cx);
  JSString* source = NewString(cx, text);
  JSString* modeName = source != nullptr && mode != nullptr ? JS_NewStringCopyZ(cx, mode) : nullptr;
  if (source == nullptr || (mode != nullptr && modeName == nullptr)) {
    return OutOfMemory();
  }
  args[0].setString(source);
  if (modeName != nullptr) {
    args[1].setString(modeName);
  }
  JS::RootedValue out(cx);
  if (!JS::Call(cx, JS::UndefinedHandleValue, roots_->rewrite, args, &out)) {
    // The order of these tests matters: no exception means an interrupt, and running out of memory
    // must be told as a stop before the last case takes whatever is pending as the text's own
    // error.
    if (!JS_IsExceptionPending(cx)) {
      return Halted();
    }
    if (JS_IsThrowingOutOfMemory(cx)) {
      return OutOfMemory();
    }
    return ScriptError{TakeErrorText(cx)};
  }
  if (!out.isString()) {
    return ScriptError{"the rewrite gave no source"};
  }
  JS::RootedString rewritten(cx, out.toString());
  std::u16string chars(JS::GetStringLength(rewritten), u'\0');
  // The copy can fail because a string built by joining others must first be made into one piece,
  // which takes memory.
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(chars.data(), chars.size()), rewritten)) {
    return OutOfMemory();
  }
  return chars;
}

void JsEngine::Reclaim() {
  // The collection comes first, since malloc_trim can give the system only memory that has already
  // been freed.
  JS_GC(cx());
  malloc_trim(0);
}

void JsEngine::SetHeapLimit(std::size_t bytes) {
  // The engine's parameter is set only when the limit changes. It is 32 bits wide, so a larger
  // limit is clamped: 8 GiB becomes 4294967295 bytes, where a bare cast would give 0.
  if (bytes != heapLimit_) {
    heapLimit_ = bytes;
    JS_SetGCParameter(cx(), JSGC_MAX_BYTES,
                      static_cast<uint32_t>(std::min<std::size_t>(bytes, UINT32_MAX)));
  }
}

}  // namespace chainrig::engine
