#include "engine/js_text.h"

#include <cmath>

#include "engine/spidermonkey.h"

namespace chainrig::engine {
namespace {

// The file name the engine compiles every expression text under; errors report lines in it.
constexpr std::string_view kTextFile = "expression";

// The line of the innermost frame that runs the text itself, or 0.
unsigned TextLine(JSContext* cx, JS::HandleObject stack) {
  JS::RootedObject frame(cx, stack);
  JS::RootedString source(cx);
  while (frame) {
    if (JS::GetSavedFrameSource(cx, nullptr, frame, &source) == JS::SavedFrameResult::Ok &&
        Utf8(cx, source).value_or("") == kTextFile) {
      uint32_t line = 0;
      JS::GetSavedFrameLine(cx, nullptr, frame, &line);
      return line;
    }
    JS::RootedObject parent(cx);
    if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent) != JS::SavedFrameResult::Ok) {
      break;
    }
    frame = parent;
  }
  return 0;
}

// A thrown value that is not an error object, described by what it is: its own text for the
// primitives that have one, its kind for the rest (an object's text would run its code).
std::string Describe(JSContext* cx, JS::HandleValue v) {
  if (v.isString()) {
    return Utf8(cx, v.toString()).value_or("a string");
  }
  if (v.isNumber()) {
    const double x = v.toNumber();
    if (std::isnan(x)) {
      return "NaN";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
  }
  if (v.isBoolean()) {
    return v.toBoolean() ? "true" : "false";
  }
  if (v.isUndefined()) {
    return "undefined";
  }
  if (v.isNull()) {
    return "null";
  }
  if (v.isSymbol()) {
    return "a symbol";
  }
  if (v.isBigInt()) {
    return "a BigInt";
  }
  return "an object";
}

// The error's message, whole: the report's copy ends at the first NUL, where a text's own message
// may hold one. The error's own data property is read, which runs no code; where a text made it
// anything else, the report's copy is what is left.
std::string MessageOf(JSContext* cx, JS::HandleObject error, const JSErrorReport& report) {
  JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> own(cx);
  if (!js::IsProxy(error) && JS_GetOwnPropertyDescriptor(cx, error, "message", &own) &&
      own.isSome() && own->isDataDescriptor() && own->value().isString()) {
    if (std::optional<std::string> text = Utf8(cx, own->value().toString())) {
      return *text;
    }
  }
  JS_ClearPendingException(cx);
  return report.message() ? report.message().c_str() : "";
}

}  // namespace

std::optional<std::string> Utf8(JSContext* cx, JSString* string) {
  JSLinearString* linear = JS_EnsureLinearString(cx, string);
  if (linear == nullptr) {
    return std::nullopt;
  }
  std::string out(JS::GetDeflatedUTF8StringLength(linear), '\0');
  out.resize(JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(out.data(), out.size())));
  return out;
}

JSString* NewString(JSContext* cx, std::string_view utf8) {
  return JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(utf8.data(), utf8.size()));
}

std::string TakeErrorText(JSContext* cx) {
  JS::ExceptionStack thrown(cx);
  if (!JS::StealPendingExceptionStack(cx, &thrown)) {
    return "an error the engine could not read";
  }
  std::string text;
  unsigned line = TextLine(cx, thrown.stack());
  JSErrorReport* report = nullptr;
  JS::RootedObject error(cx);
  if (thrown.exception().isObject()) {
    error = &thrown.exception().toObject();
    report = JS_ErrorFromException(cx, error);
    if (line == 0) {
      // An error object carries the stack it was made on: a host function's error, the line that
      // called it.
      JS::RootedObject made(cx, JS::ExceptionStackOrNull(error));
      line = TextLine(cx, made);
    }
  }
  if (report != nullptr) {
    JSLinearString* name = ::js::GetErrorTypeName(cx, report->exnType);
    text = (name != nullptr ? Utf8(cx, JS_FORGET_STRING_LINEARNESS(name)).value_or("Error")
                            : std::string("Error")) +
           ": " + MessageOf(cx, error, *report);
    if (line == 0 && report->filename != nullptr && report->filename == kTextFile) {
      line = report->lineno;
    }
  } else if (thrown.exception().isString()) {
    // A text that throws a message means that message.
    text = Describe(cx, thrown.exception());
  } else {
    text = "uncaught exception: " + Describe(cx, thrown.exception());
  }
  JS_ClearPendingException(cx);
  if (line != 0) {
    text += " (line " + std::to_string(line) + ")";
  }
  return text;
}

}  // namespace chainrig::engine
