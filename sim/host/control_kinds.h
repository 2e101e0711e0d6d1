// The kinds of control the substitute host offers, one object each: what the tool calls it, what
// value it holds and where that value sits in the PF_ParamDef union, its default, what a value must
// be, and how a scene gives one. Setting a control and reading a scene's controls both check values
// here, so the two refuse a value in the same words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

class JsonField;

class ControlKind {
 public:
  constexpr ControlKind(PF_ParamType type, const char* name, ValueKind valueKind)
      : type_(type), name_(name), valueKind_(valueKind) {}
  virtual ~ControlKind() = default;
  ControlKind(const ControlKind&) = delete;
  ControlKind& operator=(const ControlKind&) = delete;

  PF_ParamType Type() const { return type_; }
  const char* Name() const { return name_; }  // as the tool prints it
  // Of the instance's stream; kNoData for a control that holds no value.
  ValueKind Holds() const { return valueKind_; }

  // The value the definition holds, and the definition made to hold a value of this kind.
  virtual Value Read(const PF_ParamDef& def) const = 0;
  virtual void Write(PF_ParamDef& def, const Value& value) const = 0;
  virtual Value Default(const PF_ParamDef& def) const = 0;
  // What is wrong with a value of this kind for the definition (out of range, ...), or nullopt.
  virtual std::optional<std::string> Refusal(const PF_ParamDef& def, const Value& value) const = 0;
  // The value as a scene gives it; refuses, naming the field, a value of the wrong form.
  virtual Value FromScene(const JsonField& field, const PF_ParamDef& def) const = 0;
  // The text the host keeps its own copy of (a label, a popup's items), or null; and the refusal
  // of a definition without that text, where it needs one.
  virtual const A_char** Text(PF_ParamDef& /*def*/) const { return nullptr; }
  virtual const char* TextMissing() const { return nullptr; }

 private:
  PF_ParamType type_;
  const char* name_;
  ValueKind valueKind_;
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
