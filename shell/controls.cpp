#include "shell/controls.h"

#include <cstring>

#include "color/segment_color.h"
#include "rig/expression/control_names.h"
#include "rig/geometry/corner_joint.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {
namespace {

// Popup values are 1-based, so with these items the captured value equals the number shown:
// choosing "3" captures 3.
constexpr const char* kFactorItems = "1|2|3|4";

// A popup's choices are its items, so the count is read from them.
constexpr A_short CountItems(const char* items) {
  // Starts at 1 because there is one more item than there are bars: "Off|On|Only" has two bars and
  // gives 3. A separator item such as "(-" counts too, so the reveal list gives 6.
  A_short count = 1;
  for (const char* c = items; *c != '\0'; ++c) {
    count = static_cast<A_short>(count + (*c == '|' ? 1 : 0));
  }
  return count;
}

// The typed range and the slider range are both 0 to 100, and precision keeps the entry's default
// of 0.
constexpr ControlEntry Percent(PF_ParamIndex index, const char* name, double defaultValue) {
  ControlEntry entry{index, name, ControlType::kFloatSlider};
  entry.defaultValue = defaultValue;
  entry.validMin = 0;
  entry.validMax = 100;
  entry.sliderMin = 0;
  entry.sliderMax = 100;
  entry.displayFlags = PF_ValueDisplayFlag_PERCENT;
  return entry;
}

// The default is a 1-based item number, not an offset into the string. Only the pointer to the
// items is kept, so they must outlive the table.
constexpr ControlEntry Popup(PF_ParamIndex index, const char* name, const char* items,
                             double defaultValue) {
  ControlEntry entry{index, name, ControlType::kPopup};
  entry.text = items;
  entry.numChoices = CountItems(items);
  entry.defaultValue = defaultValue;
  return entry;
}

constexpr ControlEntry Checkbox(PF_ParamIndex index, const char* name, const char* label,
                                double defaultValue) {
  ControlEntry entry{index, name, ControlType::kCheckbox};
  entry.text = label;
  entry.defaultValue = defaultValue;
  return entry;
}

constexpr ControlEntry Color(PF_ParamIndex index, const char* name, PF_Pixel color) {
  ControlEntry entry{index, name, ControlType::kColor};
  entry.color = color;
  return entry;
}

// Takes the entry by value and returns the altered copy, so it can wrap any builder inside the
// table's initialiser. The member's type picks the overload: A_long for whole values, PF_Pixel for
// colours.
constexpr ControlEntry Captured(ControlEntry entry, A_long CapturedControls::*field) {
  entry.captured = field;
  return entry;
}

constexpr ControlEntry Captured(ControlEntry entry, PF_Pixel CapturedControls::*field) {
  entry.capturedColor = field;
  return entry;
}

// A checkbox by type, but PF_PUI_CONTROL makes the host send draw events for its control area,
// which is where CustomUIEvent paints the banner.
constexpr ControlEntry MakeAbout() {
  ControlEntry entry = Checkbox(kAboutControl, "About", "", 0);
  entry.uiFlags = PF_PUI_CONTROL | PF_PUI_STD_CONTROL_ONLY;
  entry.uiWidth = 250;
  entry.uiHeight = 35;
  return entry;
}

constexpr ControlEntry MakeWidth() {
  ControlEntry entry{kWidthControl, kWidthName, ControlType::kIntSlider};
  entry.defaultValue = 50;
  entry.validMin = 1;
  entry.validMax = 3000;
  entry.sliderMin = 1;
  entry.sliderMax = 100;
  return entry;
}

constexpr ControlEntry MakeClosedPath() {
  ControlEntry entry = Checkbox(kClosedPathControl, "Closed Path", "Enable", 0);
  entry.uiFlags = PF_PUI_DISABLED;
  return entry;
}

// Clears the default supervise and time-vary flags, since a group marker carries no value that
// could change. A start entry needs a matching end entry later in the table.
constexpr ControlEntry MakeGroup(PF_ParamIndex index, const char* name, ControlType type) {
  ControlEntry entry{index, name, type};
  entry.flags = 0;
  return entry;
}

// Borrows the slider setup from Percent, then replaces its ranges, precision and percent sign. The
// overrides must follow that call, or its 0 to 100 range would stand.
constexpr ControlEntry MakeIndexOfRefraction() {
  ControlEntry entry = Percent(kIndexOfRefractionControl, kIndexOfRefractionName, 1);
  entry.validMin = 1;
  entry.validMax = 5;
  entry.sliderMin = 1;
  entry.sliderMax = 2;
  entry.precision = 2;
  entry.displayFlags = PF_ValueDisplayFlag_NONE;
  return entry;
}

// The supervise flag is what makes a press arrive as a changed parameter, which starts the build.
// The name is empty because the button's label travels in text.
constexpr ControlEntry MakeCreate() {
  ControlEntry entry{kCreateControl, "", ControlType::kButton};
  entry.text = "Create";
  entry.flags = PF_ParamFlag_SUPERVISE;
  return entry;
}

// PF_Pixel lists alpha first, so {255, 242, 56, 161} is an opaque colour with red 242. Entries
// without Captured still become host parameters, but CaptureControls skips them.
constexpr std::array<ControlEntry, kControlCount> kControls{
    MakeAbout(),
    Captured(MakeWidth(), &CapturedControls::width),
    Captured(Popup(kColorThemeControl, "Color Theme", kColorThemeItems, kThemeGradient),
             &CapturedControls::colorTheme),
    Captured(Color(kStartColorControl, "Start Color", PF_Pixel{255, 242, 56, 161}),
             &CapturedControls::startColor),
    Captured(Color(kEndColorControl, "End Color", PF_Pixel{255, 99, 48, 214}),
             &CapturedControls::endColor),
    Captured(Popup(kRevealAnimationControl, "Reveal Animation", kRevealAnimationItems, kRevealNone),
             &CapturedControls::revealAnimation),
    Captured(Checkbox(kMotionBlurControl, "Motion Blur", "Enable", 0),
             &CapturedControls::motionBlur),
    MakeClosedPath(),
    Captured(Popup(kUprezFactorControl, "Uprez Factor", kFactorItems, 1),
             &CapturedControls::uprezFactor),
    Captured(Popup(kCornerJointControl, "Corner Joint", kCornerJointItems, kCornerJointPowerPin),
             &CapturedControls::cornerJoint),
    MakeGroup(kMaterialOptionsControl, "Material Options", ControlType::kGroupStart),
    Captured(Popup(kCastsShadowsControl, kCastsShadowsName, kSwitchItems, kSwitchOff),
             &CapturedControls::castsShadows),
    Percent(kLightTransmissionControl, kLightTransmissionName, 0),
    Captured(Popup(kAcceptsShadowsControl, kAcceptsShadowsName, kSwitchItems, kSwitchOn),
             &CapturedControls::acceptsShadows),
    Captured(Checkbox(kAcceptsLightsControl, kAcceptsLightsName, "", 1),
             &CapturedControls::acceptsLights),
    Captured(
        Popup(kAppearsInReflectionsControl, kAppearsInReflectionsName, kSwitchItems, kSwitchOn),
        &CapturedControls::appearsInReflections),
    Percent(kAmbientControl, kAmbientName, 100),
    Percent(kDiffuseControl, kDiffuseName, 50),
    Percent(kSpecularIntensityControl, kSpecularIntensityName, 50),
    Percent(kSpecularShininessControl, kSpecularShininessName, 5),
    Percent(kMetalControl, kMetalName, 100),
    Percent(kReflectionIntensityControl, kReflectionIntensityName, 0),
    Percent(kReflectionSharpnessControl, kReflectionSharpnessName, 100),
    Percent(kReflectionRolloffControl, kReflectionRolloffName, 0),
    Percent(kTransparencyControl, kTransparencyName, 0),
    Percent(kTransparencyRolloffControl, kTransparencyRolloffName, 0),
    MakeIndexOfRefraction(),
    MakeGroup(kMaterialOptionsEndControl, "", ControlType::kGroupEnd),
    MakeCreate(),
};

// Entry i must carry index i + 1, because parameter 0 is the input layer. This also catches a
// missing row: the array would fill its last place with a zeroed entry, whose index 0 is not 29.
static_assert([] {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].index != static_cast<PF_ParamIndex>(i + 1)) {
      return false;
    }
  }
  return true;
}());

// The capture reads a whole value from checkboxes, integer sliders and popups, a colour from
// colour controls; nothing else has a place to go.
static_assert([] {
  for (const ControlEntry& entry : kControls) {
    const bool whole = entry.type == ControlType::kCheckbox ||
                       entry.type == ControlType::kIntSlider || entry.type == ControlType::kPopup;
    // Entries with neither field set pass. Giving a Percent slider a whole-value field would stop
    // the build, since the capture's switch has no case for float sliders.
    if ((entry.captured != nullptr && !whole) ||
        (entry.capturedColor != nullptr && entry.type != ControlType::kColor)) {
      return false;
    }
  }
  return true;
}());

}  // namespace

// The span views a table that lives as long as the program, so callers may keep it.
std::span<const ControlEntry> Controls() {
  return kControls;
}

// params must hold a valid pointer at every index from 1 to 29. Only members named by a table
// entry are written, so anything else in the caller's record, such as the plug-in id, is left as
// it was.
void CaptureControls(PF_ParamDef* const* params, CapturedControls& captured) {
  for (const ControlEntry& entry : kControls) {
    const PF_ParamDef& def = *params[entry.index];
    if (entry.capturedColor != nullptr) {
      captured.*entry.capturedColor = def.u.cd.value;
    }
    if (entry.captured == nullptr) {
      continue;
    }
    // Each control type keeps its value in a different member of the union u, so the entry's type
    // must decide which one is read.
    switch (entry.type) {
      case ControlType::kCheckbox:
        captured.*entry.captured = def.u.bd.value;
        break;
      case ControlType::kIntSlider:
        captured.*entry.captured = def.u.sd.value;
        break;
      case ControlType::kPopup:
        captured.*entry.captured = def.u.pd.value;
        break;
      default:
        break;  // the table gives no other type a field
    }
  }
}

// Fills the fields shared by every type first, then the union member that belongs to the entry's
// type.
PF_ParamDef MakeParamDef(const ControlEntry& entry) {
  PF_ParamDef def{};
  // The host matches parameters in saved projects by this id. Since it follows the index, moving
  // or inserting a control also changes the ids of those after it.
  def.uu.id = entry.index;
  def.flags = entry.flags;
  def.ui_flags = entry.uiFlags;
  def.ui_width = entry.uiWidth;
  def.ui_height = entry.uiHeight;
  // Copies at most one byte less than the buffer holds. The last byte stays zero from the
  // initialisation above, so a name that is too long is cut but still terminated.
  std::strncpy(def.name, entry.name, sizeof def.name - 1);
  switch (entry.type) {
    case ControlType::kCheckbox:
      def.param_type = PF_Param_CHECKBOX;
      def.u.bd.value = def.u.bd.dephault = static_cast<A_long>(entry.defaultValue);
      def.u.bd.nameptr = entry.text;
      break;
    case ControlType::kIntSlider:
      def.param_type = PF_Param_SLIDER;
      def.u.sd.value = def.u.sd.dephault = static_cast<A_long>(entry.defaultValue);
      def.u.sd.valid_min = static_cast<A_long>(entry.validMin);
      def.u.sd.valid_max = static_cast<A_long>(entry.validMax);
      def.u.sd.slider_min = static_cast<A_long>(entry.sliderMin);
      def.u.sd.slider_max = static_cast<A_long>(entry.sliderMax);
      break;
    case ControlType::kFloatSlider:
      def.param_type = PF_Param_FLOAT_SLIDER;
      // The value stays a double, while the default and limits narrow to float, which holds the
      // table's whole numbers exactly.
      def.u.fs_d.value = entry.defaultValue;
      def.u.fs_d.dephault = static_cast<float>(entry.defaultValue);
      def.u.fs_d.valid_min = static_cast<float>(entry.validMin);
      def.u.fs_d.valid_max = static_cast<float>(entry.validMax);
      def.u.fs_d.slider_min = static_cast<float>(entry.sliderMin);
      def.u.fs_d.slider_max = static_cast<float>(entry.sliderMax);
      def.u.fs_d.precision = entry.precision;
      def.u.fs_d.display_flags = entry.displayFlags;
      def.u.fs_d.curve_tolerance = 0.05f;
      break;
    case ControlType::kPopup:
      def.param_type = PF_Param_POPUP;
      def.u.pd.value = static_cast<A_long>(entry.defaultValue);
      def.u.pd.dephault = static_cast<A_short>(entry.defaultValue);
      // The count was taken from the same string that namesptr points to, so the two cannot
      // disagree.
      def.u.pd.num_choices = entry.numChoices;
      def.u.pd.namesptr = entry.text;
      break;
    case ControlType::kColor:
      def.param_type = PF_Param_COLOR;
      def.u.cd.value = def.u.cd.dephault = entry.color;
      break;
    case ControlType::kGroupStart:
      def.param_type = PF_Param_GROUP_START;
      break;
    case ControlType::kGroupEnd:
      def.param_type = PF_Param_GROUP_END;
      break;
    case ControlType::kButton:
      def.param_type = PF_Param_BUTTON;
      def.u.button_d.namesptr = entry.text;
      break;
  }
  return def;
}

}  // namespace chainrig
