// The kinds of control the substitute host offers, one row each: what the tool calls it, what value
// it holds and where that value sits in the PF_ParamDef union, its default, what a value must be,
// how a scene gives one, and what the tool shows of its definition. Setting a control and reading a
// scene's controls both check values here, so the two refuse a value in the same words.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

class JsonField;

struct ControlKind {
  PF_ParamType type;
  const char* name;     // as the tool prints it
  ValueKind valueKind;  // of the instance's stream; kNoData for a control that holds no value
  // The value the definition holds, and the definition made to hold a value of this kind.
  Value (*read)(const PF_ParamDef& def);
  void (*write)(PF_ParamDef& def, const Value& value);
  Value (*defaultValue)(const PF_ParamDef& def);
  // What is wrong with a value of this kind for the definition (out of range, ...), or nullopt.
  std::optional<std::string> (*refusal)(const PF_ParamDef& def, const Value& value);
  // The value as a scene gives it; refuses, naming the field, a value of the wrong form.
  Value (*fromScene)(const JsonField& field, const PF_ParamDef& def);
  // The text the host keeps its own copy of (a label, a popup's items), or null.
  const A_char** (*text)(PF_ParamDef& def);
  const char* textMissing;  // the refusal of a definition without that text, where it needs one
  // What `params` lists of the definition below its flags (empty for nothing), and the fields
  // `params --json` gives it.
  std::string (*describe)(const PF_ParamDef& def);
  void (*fields)(const PF_ParamDef& def, nlohmann::ordered_json& control);
};

// The row of the definition's type; throws ProjectError for a type the host does not offer.
const ControlKind& KindOf(const PF_ParamDef& def);

// What is wrong with giving the control that value (of its kind), or nullopt. held is what the
// control holds now: a disabled control takes only that.
std::optional<std::string> ValueRefusal(const PF_ParamDef& def, const Value& value,
                                        const Value& held);

// The 1-based number of a popup's item by its text, or 0 and why there is none.
struct ItemChoice {
  A_long number = 0;
  std::string refusal;
};
ItemChoice ItemNumber(const PF_ParamDef& def, const std::string& item);

// The items of a popup definition, separators included.
std::vector<std::string> PopupItems(const PF_ParamDef& def);
inline constexpr const char* kSeparatorItem = "(-";

// A colour as a stream holds it: alpha, red, green, blue from 0 to 1.
Value ColorValue(PF_Pixel pixel);
PF_Pixel PixelOf(const Value& value);

// Whether two values of that kind are the same.
bool SameValue(ValueKind kind, const Value& a, const Value& b);

}  // namespace chainrig::sim
