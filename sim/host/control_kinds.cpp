/*
 * Converts control values between three forms: the PF_ParamDef union, the numbers of a Value, and
 * the fields of a scene. Each control type has one constant object without state, which KindOf
 * picks by param_type and callers then use through its virtual methods. Write refuses nothing
 * itself, so a value should have passed ValueRefusal before it is written. Popups keep their items
 * as one text split at bars, and PopupItems, ItemNumber and Popup must agree on its numbering from
 * 1, separators counted.
 */
#include "sim/host/control_kinds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "sim/io/json_reader.h"
#include "sim/model/number_text.h"
#include "sim/model/project_error.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

Value OneD(double v) {
  Value value;
  value.n[0] = v;
  return value;
}

// Rounds to the nearest whole number, halves away from zero, so 2.9999999 becomes 3 where a plain
// cast would give 2. The result is only meaningful for a number that fits, which the range check
// in Refusal establishes beforehand.
A_long Rounded(const Value& value) {
  return static_cast<A_long>(std::lround(value.n[0]));
}

// Clamping comes first so that the product stays within 0 to 255 and fits the byte: 0.5 gives
// 127.5, stored as 128, and 1.2 gives 255.
uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A number from lo to hi, both included, and a whole one, in the words of every range refusal.
std::optional<std::string> Outside(double v, double lo, double hi) {
  // Written as a negated "inside" test so that NaN is refused too; v < lo || v > hi would let it
  // through, as each comparison with NaN is false.
  if (!(v >= lo && v <= hi)) {
    return OutsideText(v, lo, hi);
  }
  return std::nullopt;
}

std::optional<std::string> WholeWithin(double v, double lo, double hi) {
  // The range is tested first because infinity equals its own floor and would pass as whole. For 1
  // to 4, 7.5 is therefore refused for its range and 2.5 for not being whole.
  if (auto outside = Outside(v, lo, hi)) {
    return outside;
  }
  if (v != std::floor(v)) {
    return NotWholeText(v);
  }
  return std::nullopt;
}

std::string ItemsText(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    // Separators are left out because ItemNumber refuses them, so the list offers only texts that
    // can be chosen.
    if (item != kSeparatorItem) {
      all += (all.empty() ? "" : ", ") + Quoted(item);
    }
  }
  return all;
}

Value SceneNumber(const JsonField& field) {
  return OneD(field.Number());
}

// Checkbox: 0 or 1, a scene's true or false.
class Checkbox final : public ControlKind {
 public:
  Checkbox() : ControlKind(PF_Param_CHECKBOX, "checkbox", ValueKind::kOneD) {}
  Value Read(const PF_ParamDef& def) const override { return OneD(def.u.bd.value); }
  void Write(PF_ParamDef& def, const Value& value) const override {
    def.u.bd.value = Rounded(value);
  }
  Value Default(const PF_ParamDef& def) const override { return OneD(def.u.bd.dephault); }
  std::optional<std::string> Refusal(const PF_ParamDef&, const Value& value) const override {
    // Compared exactly, before any rounding: 0.9999 is refused here although Write would turn it
    // into 1. NaN is refused as well.
    if (value.n[0] != 0.0 && value.n[0] != 1.0) {
      return "a checkbox takes 0 or 1";
    }
    return std::nullopt;
  }
  Value FromScene(const JsonField& field, const PF_ParamDef&) const override {
    return OneD(field.Flag() ? 1.0 : 0.0);
  }
  // Returns the address of the pointer inside the definition, not the text, so that a caller can
  // point the definition at another copy.
  const A_char** Text(PF_ParamDef& def) const override { return &def.u.bd.nameptr; }
};

// Slider: a whole number within its valid range.
class Slider final : public ControlKind {
 public:
  Slider() : ControlKind(PF_Param_SLIDER, "slider", ValueKind::kOneD) {}
  Value Read(const PF_ParamDef& def) const override { return OneD(def.u.sd.value); }
  void Write(PF_ParamDef& def, const Value& value) const override {
    def.u.sd.value = Rounded(value);
  }
  Value Default(const PF_ParamDef& def) const override { return OneD(def.u.sd.dephault); }
  std::optional<std::string> Refusal(const PF_ParamDef& def, const Value& value) const override {
    return WholeWithin(value.n[0], def.u.sd.valid_min, def.u.sd.valid_max);
  }
  Value FromScene(const JsonField& field, const PF_ParamDef&) const override {
    return SceneNumber(field);
  }
};

// Float slider: a number within its valid range.
class FloatSlider final : public ControlKind {
 public:
  FloatSlider() : ControlKind(PF_Param_FLOAT_SLIDER, "float slider", ValueKind::kOneD) {}
  Value Read(const PF_ParamDef& def) const override { return OneD(def.u.fs_d.value); }
  // Stored without rounding, unlike the slider, so fractions survive.
  void Write(PF_ParamDef& def, const Value& value) const override { def.u.fs_d.value = value.n[0]; }
  Value Default(const PF_ParamDef& def) const override { return OneD(def.u.fs_d.dephault); }
  std::optional<std::string> Refusal(const PF_ParamDef& def, const Value& value) const override {
    return Outside(value.n[0], def.u.fs_d.valid_min, def.u.fs_d.valid_max);
  }
  Value FromScene(const JsonField& field, const PF_ParamDef&) const override {
    return SceneNumber(field);
  }
};

// Popup: the 1-based number of an item that is no separator; a scene may give the item's text.
class Popup final : public ControlKind {
 public:
  Popup() : ControlKind(PF_Param_POPUP, "popup", ValueKind::kOneD) {}
  Value Read(const PF_ParamDef& def) const override { return OneD(def.u.pd.value); }
  void Write(PF_ParamDef& def, const Value& value) const override {
    def.u.pd.value = Rounded(value);
  }
  Value Default(const PF_ParamDef& def) const override { return OneD(def.u.pd.dephault); }
  std::optional<std::string> Refusal(const PF_ParamDef& def, const Value& value) const override {
    const double v = value.n[0];
    if (auto refusal = WholeWithin(v, 1, def.u.pd.num_choices)) {
      return refusal;
    }
    const std::vector<std::string> items = PopupItems(def);
    // WholeWithin has shown v to be at least 1, so subtracting 1 cannot wrap around. The size test
    // below is needed because num_choices is a separate field and may exceed the number of items
    // in the text. With "A|(-|B", 2 is refused and 3 chooses B.
    const auto at = static_cast<std::size_t>(v) - 1;
    if (at < items.size() && items[at] == kSeparatorItem) {
      return "item " + NumberText(v) + " is a separator and cannot be chosen";
    }
    return std::nullopt;
  }
  Value FromScene(const JsonField& field, const PF_ParamDef& def) const override {
    const nlohmann::json& v = field.value();
    if (v.is_string()) {
      // A text becomes its item number at once; 0 means no such item can be chosen, and the
      // refusal says why.
      const ItemChoice choice = ItemNumber(def, v.get<std::string>());
      if (choice.number == 0) {
        field.Fail(choice.refusal);
      }
      return OneD(choice.number);
    }
    if (!v.is_number()) {
      field.Fail("must be an item text or a 1-based item number");
    }
    // Range, wholeness and separators are not tested here; Refusal does that for a number.
    return OneD(field.Number());
  }
  const A_char** Text(PF_ParamDef& def) const override { return &def.u.pd.namesptr; }
  const char* TextMissing() const override { return "a popup without items"; }
};

// Colour: alpha, red, green and blue; a scene gives [r, g, b] or [r, g, b, a], each 0 to 255.
class Color final : public ControlKind {
 public:
  Color() : ControlKind(PF_Param_COLOR, "color", ValueKind::kColor) {}
  Value Read(const PF_ParamDef& def) const override { return ColorValue(def.u.cd.value); }
  void Write(PF_ParamDef& def, const Value& value) const override {
    def.u.cd.value = PixelOf(value);
  }
  Value Default(const PF_ParamDef& def) const override { return ColorValue(def.u.cd.dephault); }
  std::optional<std::string> Refusal(const PF_ParamDef&, const Value&) const override {
    // There is nothing to refuse, since PixelOf clamps each channel when the value is written.
    return std::nullopt;
  }
  Value FromScene(const JsonField& field, const PF_ParamDef&) const override {
    const auto c = field.Channels(true);
    // The field gives red, green, blue, alpha, but PF_Pixel begins with alpha, so c[3] moves to
    // the front. [255, 128, 0, 255] ends up in the stream as 1, 1, about 0.502, 0.
    return ColorValue({static_cast<uint8_t>(c[3]), static_cast<uint8_t>(c[0]),
                       static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])});
  }
};

// A kind that holds no value: the start and the end of a group, and a button, whose label is kept.
class Valueless : public ControlKind {
 public:
  Valueless(PF_ParamType type, const char* name) : ControlKind(type, name, ValueKind::kNoData) {}
  Value Read(const PF_ParamDef&) const override { return {}; }
  void Write(PF_ParamDef&, const Value&) const override {}
  Value Default(const PF_ParamDef&) const override { return {}; }
  std::optional<std::string> Refusal(const PF_ParamDef&, const Value&) const override {
    // Accepts everything because ValueRefusal turns away kinds that hold kNoData before it asks
    // them.
    return std::nullopt;
  }
  Value FromScene(const JsonField&, const PF_ParamDef&) const override { return {}; }
};

class Button final : public Valueless {
 public:
  Button() : Valueless(PF_Param_BUTTON, "button") {}
  const A_char** Text(PF_ParamDef& def) const override { return &def.u.button_d.namesptr; }
};

const Checkbox kCheckbox;
const Slider kSlider;
const FloatSlider kFloatSlider;
const Popup kPopup;
const Color kColor;
const Valueless kGroupStart(PF_Param_GROUP_START, "group start");
const Valueless kGroupEnd(PF_Param_GROUP_END, "group end");
const Button kButton;

// Holds addresses because a ControlKind cannot be copied. A new kind needs an object above and an
// entry here, or KindOf throws for its type.
const ControlKind* const kKinds[] = {
    &kCheckbox, &kSlider, &kFloatSlider, &kPopup, &kColor, &kGroupStart, &kGroupEnd, &kButton,
};

}  // namespace

const ControlKind& KindOf(const PF_ParamDef& def) {
  const auto* found = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto* kind) {
    return kind->Type() == def.param_type;
  });
  // An unlisted type throws instead of giving null, so callers can use the returned reference
  // without a check.
  if (found == std::end(kKinds)) {
    throw ProjectError(PF_Err_UNRECOGNIZED_PARAM_TYPE,
                       "parameter type " + std::to_string(def.param_type));
  }
  return **found;
}

std::optional<std::string> ValueRefusal(const PF_ParamDef& def, const Value& value,
                                        const Value& held) {
  const ControlKind& kind = KindOf(def);
  if (kind.Holds() == ValueKind::kNoData) {
    return "this control takes no value";
  }
  // A greyed-out control cannot be changed in the panel.
  if ((def.ui_flags & PF_PUI_DISABLED) != 0 && !SameValue(kind.Holds(), value, held)) {
    return "the control is disabled and cannot be changed";
  }
  // A disabled control given the value it already holds still has to meet the kind's own rule. If
  // it holds 5, then 5 gets this far, while 6 was refused above even when in range.
  return kind.Refusal(def, value);
}

ItemChoice ItemNumber(const PF_ParamDef& def, const std::string& item) {
  const std::vector<std::string> items = PopupItems(def);
  // The first of several equal texts wins. In "A|(-|B", B is found at index 2 and so gets number
  // 3.
  const auto at = std::find(items.begin(), items.end(), item);
  if (item == kSeparatorItem || at == items.end()) {
    return {0, "unknown item " + Quoted(item) + " (items: " + ItemsText(items) + ")"};
  }
  return {static_cast<A_long>(at - items.begin()) + 1, ""};
}

std::vector<std::string> PopupItems(const PF_ParamDef& def) {
  std::vector<std::string> items;
  // The type is tested before namesptr is read, because u is a union and another kind of control
  // keeps other data there.
  if (def.param_type != PF_Param_POPUP || def.u.pd.namesptr == nullptr) {
    return items;
  }
  const std::string all = def.u.pd.namesptr;
  // Each pass takes the text up to the next bar, and the last takes the rest. A text without a bar
  // is one item, and "A||B" gives an empty item in the middle, which keeps B at number 3.
  for (std::size_t start = 0;;) {
    const std::size_t bar = all.find('|', start);
    items.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) {
      return items;
    }
    start = bar + 1;
  }
}

Value ColorValue(PF_Pixel pixel) {
  Value value;
  // Alpha comes first, in the order PixelOf reads back. Dividing by 255.0 avoids integer division,
  // and Channel's rounding restores the byte: 128 becomes about 0.502 and then 128 again.
  value.n = {pixel.alpha / 255.0, pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0};
  return value;
}

PF_Pixel PixelOf(const Value& value) {
  const auto& n = value.n;
  return {Channel(n[0]), Channel(n[1]), Channel(n[2]), Channel(n[3])};
}

bool SameValue(ValueKind kind, const Value& a, const Value& b) {
  // Compares only as many numbers as the kind uses, exactly and without tolerance. A colour made
  // twice from the same pixel still matches, since the same division gives the same double.
  return std::equal(a.n.begin(), a.n.begin() + NumbersOf(kind), b.n.begin());
}

}  // namespace chainrig::sim
