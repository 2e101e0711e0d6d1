// Stream values as scripts see them: numbers, arrays ([red, green, blue, alpha] for colours) and
// shape objects for mask paths; and back, checked against what the stream holds.
#pragma once

#include <string>
#include <variant>

#include "sim/project.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace engine {

void PushValue(duk_context* ctx, sim::ValueKind kind, const sim::Value& value);

// The value at `index` as a value of that kind, or why it cannot be one.
std::variant<sim::Value, std::string> ReadValue(duk_context* ctx, int index, sim::ValueKind kind);

}  // namespace engine
