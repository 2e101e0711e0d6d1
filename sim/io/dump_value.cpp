/*
 * Converts a stream value to and from its JSON form, with the value's kind choosing the form.
 * ValueJson and ReadValue mirror each other and must change together, or a dump no longer reads
 * back. KindOfValue goes the other way, from form to kind, for values whose kind is not known.
 */
#include "sim/io/dump_value.h"

#include <string>

#include "sim/io/json_reader.h"
#include "sim/model/enum_names.h"

namespace chainrig::sim {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The forms of the values that are numbers or none, as messages name them. A mask's path is an
// object of its own.
constexpr EnumName<ValueKind> kValueForms[] = {{ValueKind::kOneD, "a number"},
                                               {ValueKind::kTwoD, "[x, y]"},
                                               {ValueKind::kThreeD, "[x, y, z]"},
                                               {ValueKind::kColor, "[a, r, g, b]"},
                                               {ValueKind::kNoData, "null"}};

// Only a vertex's position is written, not its tangents. The ordered object keeps "closed" ahead
// of "vertices" in the text.
ordered_json PathJson(const MaskShape& mask) {
  ordered_json vertices = ordered_json::array();
  for (const AEGP_MaskVertex& vertex : mask.vertices) {
    vertices.push_back(ordered_json::array({vertex.x, vertex.y}));
  }
  ordered_json path;
  path["closed"] = mask.closed;
  path["vertices"] = std::move(vertices);
  return path;
}

MaskShape ReadPath(const JsonField& field) {
  MaskShape mask;
  mask.closed = field.Member("closed").Flag();
  const JsonField vertices = field.Member("vertices");
  for (std::size_t i = 0; i < vertices.Size(); ++i) {
    const JsonField vertex = vertices.At(i);
    if (!vertex.value().is_array() || vertex.Size() != 2) {
      vertex.Fail("must be [x, y]");
    }
    // The four zeros are the tangents, which the dump does not carry.
    mask.vertices.push_back({vertex.At(0).Number(), vertex.At(1).Number(), 0, 0, 0, 0});
  }
  return mask;
}

}  // namespace

ordered_json ValueJson(ValueKind kind, const Value& v) {
  if (kind == ValueKind::kMask) {
    return PathJson(v.mask);
  }
  // A single number stands bare, not as an array of one.
  if (kind == ValueKind::kOneD) {
    return v.n[0];
  }
  if (NumbersOf(kind) == 0) {
    return nullptr;
  }
  ordered_json numbers = ordered_json::array();
  for (int i = 0; i < NumbersOf(kind); ++i) {
    numbers.push_back(v.n[i]);
  }
  return numbers;
}

// The numbers beyond the kind's count stay as a new Value has them.
Value ReadValue(const JsonField& field, ValueKind kind) {
  Value v;
  if (kind == ValueKind::kMask) {
    v.mask = ReadPath(field);
  } else if (kind == ValueKind::kOneD) {
    v.n[0] = field.Number();
  } else if (NumbersOf(kind) == 0) {
    if (!field.value().is_null()) {
      field.Fail("must be null: the stream holds no value");
    }
  } else {
    const auto size = static_cast<std::size_t>(NumbersOf(kind));
    if (!field.value().is_array() || field.Size() != size) {
      field.Fail(std::string("must be ") + NameOf(kValueForms, kind));
    }
    for (std::size_t i = 0; i < size; ++i) {
      v.n[i] = field.At(i).Number();
    }
  }
  return v;
}

// Arrays are told apart by length alone: 2 is kTwoD, 3 is kThreeD, 4 is kColor. Whether the
// elements are numbers is left to ReadValue.
ValueKind KindOfValue(const JsonField& field) {
  const json& v = field.value();
  if (v.is_number()) {
    return ValueKind::kOneD;
  }
  if (v.is_null()) {
    return ValueKind::kNoData;
  }
  for (const EnumName<ValueKind>& form : kValueForms) {
    // The test for more than one number keeps [5] from passing as kOneD and [] as kNoData.
    if (v.is_array() && NumbersOf(form.value) > 1 &&
        v.size() == static_cast<std::size_t>(NumbersOf(form.value))) {
      return form.value;
    }
  }
  field.Fail("must be " + NamesListed(kValueForms));
}

}  // namespace chainrig::sim
