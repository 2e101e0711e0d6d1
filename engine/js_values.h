// Stream values as scripts see them: numbers, arrays ([red, green, blue, alpha] for colours) and
// shape data for mask paths; and back from the plain data runtime.js makes of a result, checked
// against what the stream holds.
#pragma once

#include <string>
#include <variant>

#include "engine/spidermonkey.h"
#include "sim/model/project.h"

namespace chainrig::engine {

class JsEngine;

// A value as runtime.js receives it (its `received`): a number as itself; nothing (undefined)
// for a kind without numbers; two to four numbers in the engine's buffer for them
// (JsEngine::Buffer::kRead), as null; a mask shape in the engine's mask buffer, as the buffer:
// closed (1 or 0), the count n, then n vertices, n in and n out tangents, each as x and y.
// False when the engine is out of memory (an exception is then pending).
bool HandValue(JsEngine& engine, sim::ValueKind kind, const sim::Value& value,
               JS::MutableHandleValue out);

// The result as a value of that kind, or why it cannot be one. `result` is runtime.js's plain
// form of it, which reading runs no code of the text's, and what runtime.js put in the engine's
// buffers with it.
std::variant<sim::Value, std::string> ReadValue(JsEngine& engine, JS::HandleValue result,
                                                sim::ValueKind kind);

}  // namespace chainrig::engine
