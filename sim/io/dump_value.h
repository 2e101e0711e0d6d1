// A stream value in the dump's form, written and read in one place: a number, an array of two,
// three or four numbers ([x, y], [x, y, z], [a, r, g, b]), a mask path object or null.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/model/stream.h"

namespace chainrig::sim {

class JsonField;

nlohmann::ordered_json ValueJson(ValueKind kind, const Value& value);

// A value of that kind from its form; refused as the field when the form does not fit the kind.
Value ReadValue(const JsonField& field, ValueKind kind);

// The kind a value's form shows: effect parameters carry no kind in the dump. Never a mask's.
ValueKind KindOfValue(const JsonField& field);

}  // namespace chainrig::sim
