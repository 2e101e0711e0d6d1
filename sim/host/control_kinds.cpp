/*
 * Describes each kind of effect control by a ControlKind: a set of functions that read, write,
 * check and print the matching member of the parameter's union. KindOf picks the entry by the
 * parameter's type, and callers then work through its functions without a switch of their own.
 * Values travel as a Value: kinds with one number use n[0], and a colour uses four numbers in the
 * order alpha, red, green, blue. Reading a scene only converts; ranges are checked by each kind's
 * refusal, which ValueRefusal calls after its own tests.
 */
#include "sim/host/control_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "sim/io/json_reader.h"
#include "sim/model/number_text.h"
#include "sim/model/project_error.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

using nlohmann::ordered_json;

Value OneD(double v) {
  Value value;
  value.n[0] = v;
  return value;
}

// Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Values that passed the
// refusal of a checkbox, slider or popup are whole already and are stored unchanged.
A_long Rounded(const Value& value) {
  return static_cast<A_long>(std::lround(value.n[0]));
}

// Clamping comes first, so that the scaled number fits in a byte: 1.2 gives 255 and -0.1 gives 0.
// A value of 0.5 becomes 127.5 and rounds to 128.
uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A number from lo to hi, both included, and a whole one, in the words of every range refusal.
std::optional<std::string> Outside(double v, double lo, double hi) {
  // Written as a negated "inside" test so that NaN is refused too; "v < lo || v > hi" would let it
  // through.
  if (!(v >= lo && v <= hi)) {
    return OutsideText(v, lo, hi);
  }
  return std::nullopt;
}

// The range is tested first, so with a range of 1 to 4 the value 9.5 is refused for its range and
// 2.5 for not being whole.
std::optional<std::string> WholeWithin(double v, double lo, double hi) {
  if (auto outside = Outside(v, lo, hi)) {
    return outside;
  }
  if (v != std::floor(v)) {
    return NotWholeText(v);
  }
  return std::nullopt;
}

// Turns a null label into an empty one, because neither Quoted's string argument nor a JSON text
// can be made from a null pointer.
const char* Text(const A_char* text) {
  return text != nullptr ? text : "";
}

// Keeps six significant digits, so 0.1234567 shows as 0.123457. This is for descriptions only; the
// JSON fields receive the full double.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Lists the items a user may choose, for the refusal of an unknown item. Separators are left out
// since they cannot be chosen.
std::string ItemsText(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    if (item != kSeparatorItem) {
      all += (all.empty() ? "" : ", ") + Quoted(item);
    }
  }
  return all;
}

// The members of a kind that holds no value, keeps no text or takes any value of its kind.
Value NoValue(const PF_ParamDef&) {
  return {};
}
void WriteNothing(PF_ParamDef&, const Value&) {}
std::optional<std::string> Anything(const PF_ParamDef&, const Value&) {
  return std::nullopt;
}
Value NoSceneValue(const JsonField&, const PF_ParamDef&) {
  return {};
}
// A null result means there is no text pointer to reach, where the checkbox, popup and button
// return the address of theirs.
const A_char** NoText(PF_ParamDef&) {
  return nullptr;
}
std::string NothingToShow(const PF_ParamDef&) {
  return "";
}
void NoFields(const PF_ParamDef&, ordered_json&) {}

// Does not look at the range; the slider kinds that use it check that in their refusal.
Value SceneNumber(const JsonField& field, const PF_ParamDef&) {
  return OneD(field.Number());
}

// Checkbox: 0 or 1, a scene's true or false.
const ControlKind kCheckbox = {
    .type = PF_Param_CHECKBOX,
    .name = "checkbox",
    .valueKind = ValueKind::kOneD,
    .read = [](const PF_ParamDef& def) { return OneD(def.u.bd.value); },
    .write = [](PF_ParamDef& def, const Value& value) { def.u.bd.value = Rounded(value); },
    .defaultValue = [](const PF_ParamDef& def) { return OneD(def.u.bd.dephault); },
    .refusal = [](const PF_ParamDef&, const Value& value) -> std::optional<std::string> {
      // The comparison is exact, so 0.5 is refused here and not rounded up to "on" by the write
      // function.
      if (value.n[0] != 0.0 && value.n[0] != 1.0) {
        return "a checkbox takes 0 or 1";
      }
      return std::nullopt;
    },
    .fromScene = [](const JsonField& field,
                    const PF_ParamDef&) { return OneD(field.Flag() ? 1.0 : 0.0); },
    .text = [](PF_ParamDef& def) { return &def.u.bd.nameptr; },
    .textMissing = nullptr,
    .describe =
        [](const PF_ParamDef& def) {
          return std::string("default ") + (def.u.bd.dephault ? "on" : "off") + "  label " +
                 Quoted(Text(def.u.bd.nameptr));
        },
    .fields =
        [](const PF_ParamDef& def, ordered_json& c) {
          c["default"] = def.u.bd.dephault != 0;
          c["label"] = Text(def.u.bd.nameptr);
        },
};

// Slider: a whole number within its valid range.
const ControlKind kSlider = {
    .type = PF_Param_SLIDER,
    .name = "slider",
    .valueKind = ValueKind::kOneD,
    .read = [](const PF_ParamDef& def) { return OneD(def.u.sd.value); },
    .write = [](PF_ParamDef& def, const Value& value) { def.u.sd.value = Rounded(value); },
    .defaultValue = [](const PF_ParamDef& def) { return OneD(def.u.sd.dephault); },
    .refusal =
        [](const PF_ParamDef& def, const Value& value) {
          // Checked against the valid range, not the slider range, which only appears in the
          // description. With a valid range of 0 to 100 and a slider range of 0 to 10, 50 is
          // accepted, while 101 and 7.5 are refused.
          return WholeWithin(value.n[0], def.u.sd.valid_min, def.u.sd.valid_max);
        },
    .fromScene = SceneNumber,
    .text = NoText,
    .textMissing = nullptr,
    .describe =
        [](const PF_ParamDef& def) {
          const PF_SliderDef& sd = def.u.sd;
          return "default " + std::to_string(sd.dephault) + "  valid " +
                 std::to_string(sd.valid_min) + ".." + std::to_string(sd.valid_max) + "  slider " +
                 std::to_string(sd.slider_min) + ".." + std::to_string(sd.slider_max);
        },
    .fields =
        [](const PF_ParamDef& def, ordered_json& c) {
          c["default"] = def.u.sd.dephault;
          c["validRange"] = ordered_json::array({def.u.sd.valid_min, def.u.sd.valid_max});
          c["sliderRange"] = ordered_json::array({def.u.sd.slider_min, def.u.sd.slider_max});
        },
};

// Float slider: a number within its valid range.
const ControlKind kFloatSlider = {
    .type = PF_Param_FLOAT_SLIDER,
    .name = "float slider",
    .valueKind = ValueKind::kOneD,
    .read = [](const PF_ParamDef& def) { return OneD(def.u.fs_d.value); },
    .write = [](PF_ParamDef& def, const Value& value) { def.u.fs_d.value = value.n[0]; },
    .defaultValue = [](const PF_ParamDef& def) { return OneD(def.u.fs_d.dephault); },
    .refusal =
        [](const PF_ParamDef& def, const Value& value) {
          // Fractions are allowed, and the precision field plays no part in the check or in the
          // stored value.
          return Outside(value.n[0], def.u.fs_d.valid_min, def.u.fs_d.valid_max);
        },
    .fromScene = SceneNumber,
    .text = NoText,
    .textMissing = nullptr,
    .describe =
        [](const PF_ParamDef& def) {
          const PF_FloatSliderDef& fs = def.u.fs_d;
          return "default " + Number(fs.dephault) + "  valid " + Number(fs.valid_min) + ".." +
                 Number(fs.valid_max) + "  slider " + Number(fs.slider_min) + ".." +
                 Number(fs.slider_max) + "  precision " + std::to_string(fs.precision) +
                 (fs.display_flags & PF_ValueDisplayFlag_PERCENT ? "  percent" : "");
        },
    .fields =
        [](const PF_ParamDef& def, ordered_json& c) {
          const PF_FloatSliderDef& fs = def.u.fs_d;
          c["default"] = fs.dephault;
          c["validRange"] = ordered_json::array({fs.valid_min, fs.valid_max});
          c["sliderRange"] = ordered_json::array({fs.slider_min, fs.slider_max});
          c["precision"] = fs.precision;
          // The percent display is one bit among the flags, so it is masked out and turned into a
          // plain true or false.
          c["percent"] = (fs.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
        },
};

// Popup: the 1-based number of an item that is no separator; a scene may give the item's text.
const ControlKind kPopup = {
    .type = PF_Param_POPUP,
    .name = "popup",
    .valueKind = ValueKind::kOneD,
    .read = [](const PF_ParamDef& def) { return OneD(def.u.pd.value); },
    .write = [](PF_ParamDef& def, const Value& value) { def.u.pd.value = Rounded(value); },
    .defaultValue = [](const PF_ParamDef& def) { return OneD(def.u.pd.dephault); },
    .refusal = [](const PF_ParamDef& def, const Value& value) -> std::optional<std::string> {
      const double v = value.n[0];
      // This must come before the index is computed: it ensures a whole number of at least 1,
      // without which the cast could drop a fraction and the subtraction could wrap around.
      if (auto refusal = WholeWithin(v, 1, def.u.pd.num_choices)) {
        return refusal;
      }
      const std::vector<std::string> items = PopupItems(def);
      // Item numbers start at 1 and the list at 0, so item 3 is at index 2.
      const auto at = static_cast<std::size_t>(v) - 1;
      // num_choices and the item text are separate fields, so the count may promise more items
      // than the text holds. Such a number skips the separator test and is accepted.
      if (at < items.size() && items[at] == kSeparatorItem) {
        return "item " + NumberText(v) + " is a separator and cannot be chosen";
      }
      return std::nullopt;
    },
    .fromScene =
        [](const JsonField& field, const PF_ParamDef& def) {
          const nlohmann::json& v = field.value();
          if (v.is_string()) {
            const ItemChoice choice = ItemNumber(def, v.get<std::string>());
            // Item numbers start at 1, which leaves 0 free to mean that the text named no item
            // that can be chosen.
            if (choice.number == 0) {
              field.Fail(choice.refusal);
            }
            return OneD(choice.number);
          }
          // Refuses JSON values such as true, null or a list, which are neither an item text nor a
          // number.
          if (!v.is_number()) {
            field.Fail("must be an item text or a 1-based item number");
          }
          // A number passes unchecked here; whether it names an item is decided by the refusal
          // above.
          return OneD(field.Number());
        },
    .text = [](PF_ParamDef& def) { return &def.u.pd.namesptr; },
    .textMissing = "a popup without items",
    .describe =
        [](const PF_ParamDef& def) {
          const std::vector<std::string> items = PopupItems(def);
          const A_long n = def.u.pd.dephault;
          // The default comes from the effect and may lie outside the list, for example 0; the
          // item then shows as empty instead of being read from a bad index.
          const std::string item =
              n >= 1 && static_cast<std::size_t>(n) <= items.size() ? items[n - 1] : std::string();
          return "default " + std::to_string(n) + " (" + item + ")  " +
                 std::to_string(def.u.pd.num_choices) +
                 " items: " + Quoted(Text(def.u.pd.namesptr));
        },
    .fields =
        [](const PF_ParamDef& def, ordered_json& c) {
          c["default"] = def.u.pd.dephault;
          // Separators stay in this array, so an item's position plus 1 is still its number.
          c["items"] = PopupItems(def);
        },
};

// Colour: alpha, red, green and blue; a scene gives [r, g, b] or [r, g, b, a], each 0 to 255.
const ControlKind kColor = {
    .type = PF_Param_COLOR,
    .name = "color",
    .valueKind = ValueKind::kColor,
    .read = [](const PF_ParamDef& def) { return ColorValue(def.u.cd.value); },
    .write = [](PF_ParamDef& def, const Value& value) { def.u.cd.value = PixelOf(value); },
    .defaultValue = [](const PF_ParamDef& def) { return ColorValue(def.u.cd.dephault); },
    .refusal = Anything,
    .fromScene =
        [](const JsonField& field, const PF_ParamDef&) {
          // The scene puts alpha last and the pixel puts it first, so the channels are reordered.
          // A scene's [255, 128, 0, 255] becomes the pixel {255, 255, 128, 0}, and its value is
          // about {1, 1, 0.502, 0}.
          const auto c = field.Channels(true);
          return ColorValue({static_cast<uint8_t>(c[3]), static_cast<uint8_t>(c[0]),
                             static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])});
        },
    .text = NoText,
    .textMissing = nullptr,
    .describe =
        [](const PF_ParamDef& def) {
          const PF_Pixel& c = def.u.cd.dephault;
          return "default red " + std::to_string(c.red) + " green " + std::to_string(c.green) +
                 " blue " + std::to_string(c.blue) + " alpha " + std::to_string(c.alpha);
        },
    .fields =
        [](const PF_ParamDef& def, ordered_json& c) {
          const PF_Pixel& px = def.u.cd.dephault;
          // Written with red first and alpha last, the order a scene uses, so the array can be
          // copied into a scene as it is.
          c["default"] = ordered_json::array({px.red, px.green, px.blue, px.alpha});
        },
};

// A kind that holds no value: the start and the end of a group, and a button, whose label is kept.
constexpr ControlKind Valueless(PF_ParamType type, const char* name) {
  return {.type = type,
          .name = name,
          .valueKind = ValueKind::kNoData,
          .read = NoValue,
          .write = WriteNothing,
          .defaultValue = NoValue,
          .refusal = Anything,
          .fromScene = NoSceneValue,
          .text = NoText,
          .textMissing = nullptr,
          .describe = NothingToShow,
          .fields = NoFields};
}

const ControlKind kGroupStart = Valueless(PF_Param_GROUP_START, "group start");
const ControlKind kGroupEnd = Valueless(PF_Param_GROUP_END, "group end");

// Starts as a valueless kind and replaces just the three functions that deal with the label. Its
// value kind stays kNoData, so ValueRefusal turns down a value for a button as it does for a
// group.
const ControlKind kButton = [] {
  ControlKind kind = Valueless(PF_Param_BUTTON, "button");
  kind.text = [](PF_ParamDef& def) { return &def.u.button_d.namesptr; };
  kind.describe = [](const PF_ParamDef& def) {
    return "label " + Quoted(Text(def.u.button_d.namesptr));
  };
  kind.fields = [](const PF_ParamDef& def, ordered_json& c) {
    c["label"] = Text(def.u.button_d.namesptr);
  };
  return kind;
}();

// KindOf searches only this list, so a new kind must be entered here as well as defined above;
// otherwise its parameters are refused as an unknown type.
const ControlKind* const kKinds[] = {
    &kCheckbox, &kSlider, &kFloatSlider, &kPopup, &kColor, &kGroupStart, &kGroupEnd, &kButton,
};

}  // namespace

const ControlKind& KindOf(const PF_ParamDef& def) {
  const auto* found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const auto* kind) { return kind->type == def.param_type; });
  // An unlisted type raises an error that carries its number, so callers always get a usable kind
  // and need no null check.
  if (found == std::end(kKinds)) {
    throw ProjectError(PF_Err_UNRECOGNIZED_PARAM_TYPE,
                       "parameter type " + std::to_string(def.param_type));
  }
  // The search yields a place in an array of pointers: the first star gives the pointer and the
  // second the kind.
  return **found;
}

// Returns the reason a value cannot be set, or nothing when it can. The tests go from general to
// specific: a kind without data refuses everything, a disabled control refuses a change, and only
// then does the kind check the number itself. Setting a disabled control to the value in held is
// no change, so it goes on to the last test.
std::optional<std::string> ValueRefusal(const PF_ParamDef& def, const Value& value,
                                        const Value& held) {
  const ControlKind& kind = KindOf(def);
  if (kind.valueKind == ValueKind::kNoData) {
    return "this control takes no value";
  }
  // A greyed-out control cannot be changed in the panel.
  if ((def.ui_flags & PF_PUI_DISABLED) != 0 && !SameValue(kind.valueKind, value, held)) {
    return "the control is disabled and cannot be changed";
  }
  return kind.refusal(def, value);
}

// Finds an item by its exact text, upper and lower case included. With "Red|Green|Blue", "Green"
// is at index 1 and gives 2; "green" gives 0 and a refusal that lists the items. Where two items
// have the same text, the first one is chosen.
ItemChoice ItemNumber(const PF_ParamDef& def, const std::string& item) {
  const std::vector<std::string> items = PopupItems(def);
  const auto at = std::find(items.begin(), items.end(), item);
  // The separator text is refused even though it may well be in the list, because it stands for a
  // line in the menu and not for a choice.
  if (item == kSeparatorItem || at == items.end()) {
    return {0, "unknown item " + Quoted(item) + " (items: " + ItemsText(items) + ")"};
  }
  return {static_cast<A_long>(at - items.begin()) + 1, ""};
}

// Splits the popup's text at each bar and keeps empty parts, so that positions still match item
// numbers: "A||B" gives three items, the middle one empty. An empty text gives one empty item,
// while a null text or another kind of control gives no items.
std::vector<std::string> PopupItems(const PF_ParamDef& def) {
  std::vector<std::string> items;
  if (def.param_type != PF_Param_POPUP || def.u.pd.namesptr == nullptr) {
    return items;
  }
  const std::string all = def.u.pd.namesptr;
  for (std::size_t start = 0;;) {
    const std::size_t bar = all.find('|', start);
    // Without a further bar, the rest of the text is the last item, and the loop returns after
    // adding it.
    items.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) {
      return items;
    }
    start = bar + 1;
  }
}

// Scales each byte to the range 0 to 1 with alpha first, so 255 becomes 1 and 128 about 0.502.
// PixelOf turns these numbers back into the same bytes.
Value ColorValue(PF_Pixel pixel) {
  Value value;
  value.n = {pixel.alpha / 255.0, pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0};
  return value;
}

// Expects the order ColorValue writes. Colours are not range-checked by their refusal, so a
// channel beyond 0 to 1 ends up at the nearest limit here.
PF_Pixel PixelOf(const Value& value) {
  const auto& n = value.n;
  return {Channel(n[0]), Channel(n[1]), Channel(n[2]), Channel(n[3])};
}

// Compares only the leading numbers that the kind uses, so leftovers in the rest of a Value do not
// count as a difference. The comparison is exact, without a tolerance.
bool SameValue(ValueKind kind, const Value& a, const Value& b) {
  return std::equal(a.n.begin(), a.n.begin() + NumbersOf(kind), b.n.begin());
}

}  // namespace chainrig::sim
