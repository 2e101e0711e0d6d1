// Stream values as scripts see them: numbers, arrays ([red, green, blue, alpha] for colours) and
// shape data for mask paths; and back from the plain data runtime.js makes of a result, checked
// against what the stream holds.
#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>

#include "engine/spidermonkey.h"
#include "sim/model/project.h"

namespace chainrig::engine {

// False when the engine is out of memory (an exception is then pending).
bool PushValue(JSContext* cx, sim::ValueKind kind, const sim::Value& value,
               JS::MutableHandleValue out);

// The numbers a script sees of a value of that kind, in its order, as PushValue makes its array;
// empty for a kind of no numbers, one number, or a mask.
std::span<const double> ScriptNumbers(sim::ValueKind kind, const sim::Value& value,
                                      std::array<double, 4>& held);

// The result as a value of that kind, or why it cannot be one. `result` is runtime.js's plain
// form of it, which reading runs no code of the text's, and `numbers` what runtime.js put in
// JsEngine::ResultNumbers with it.
std::variant<sim::Value, std::string> ReadValue(JSContext* cx, JS::HandleValue result,
                                                sim::ValueKind kind,
                                                std::span<const double> numbers);

}  // namespace chainrig::engine
