// Text across the boundary with SpiderMonkey: strings both ways as UTF-8 with every character kept
// (a name holding a NUL stays whole), and the message of a pending exception as the tool shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/spidermonkey.h"

namespace chainrig::engine {

// The string's UTF-8, or nothing when the engine is out of memory (an exception is then pending).
std::optional<std::string> Utf8(JSContext* cx, JSString* string);
// A new string of the engine's, or nullptr when it is out of memory.
JSString* NewString(JSContext* cx, std::string_view utf8);

// Takes the pending exception and describes it without running any code of the text's:
// "TypeError: message (line 3)", the line being the text's own (where a host function failed, the
// line in the text that called it). A thrown string is its own message; any other thrown value
// that is not an error is named by its kind.
std::string TakeErrorText(JSContext* cx);

}  // namespace chainrig::engine
