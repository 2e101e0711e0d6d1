#include "shell/controls.h"

#include <cstring>

namespace chainrig {
namespace {

constexpr const char* kThemeItems =
    "Single Color|Gradient|Hue Shift|Random|(-|1944 Mustang|Afternoon Chai|Appalachian Spring|"
    "Birdfolio Blues|Cherry Cheesecake|Cote Azur|Firenze|Friends and Foes|Gettysburg|Granny "
    "Smith|Harbor|Herbs and Spice|Honey Pot|Japanese Garden|Neutral Blue|Ocean Sunset|Oddend|"
    "Optimist|Orange on Gray|Orange on Olive|Pear Lemon Fizz|Phaedra|Pistachio|Salmon on Ice|"
    "Sandy Stone Beach Ocean Diver|Sea Wolf|Tech Office|Vitamin C|Watermelon|Zen and Tea";
constexpr const char* kRevealItems = "None|(-|Linear|Ease|Ease In|Ease Out";
constexpr const char* kFactorItems = "1|2|3|4";
constexpr const char* kJointItems = "ADBE Corner Pin|CC Power Pin";
constexpr const char* kSwitchItems = "Off|On|Only";

constexpr ControlEntry Percent(PF_ParamIndex index, const char* name, double dephault) {
  ControlEntry entry{index, name, ControlType::kFloatSlider};
  entry.dephault = dephault;
  entry.validMin = 0;
  entry.validMax = 100;
  entry.sliderMin = 0;
  entry.sliderMax = 100;
  entry.displayFlags = PF_ValueDisplayFlag_PERCENT;
  return entry;
}

constexpr ControlEntry Popup(PF_ParamIndex index, const char* name, const char* items,
                             A_short numChoices, double dephault) {
  ControlEntry entry{index, name, ControlType::kPopup};
  entry.text = items;
  entry.numChoices = numChoices;
  entry.dephault = dephault;
  return entry;
}

constexpr ControlEntry Checkbox(PF_ParamIndex index, const char* name, const char* label,
                                double dephault) {
  ControlEntry entry{index, name, ControlType::kCheckbox};
  entry.text = label;
  entry.dephault = dephault;
  return entry;
}

constexpr ControlEntry Color(PF_ParamIndex index, const char* name, PF_Pixel color) {
  ControlEntry entry{index, name, ControlType::kColor};
  entry.color = color;
  return entry;
}

constexpr ControlEntry MakeAbout() {
  ControlEntry entry = Checkbox(kAboutControl, "About", "", 0);
  entry.uiFlags = PF_PUI_CONTROL | PF_PUI_STD_CONTROL_ONLY;
  entry.uiWidth = 250;
  entry.uiHeight = 35;
  return entry;
}

constexpr ControlEntry MakeWidth() {
  ControlEntry entry{kWidthControl, "Width", ControlType::kIntSlider};
  entry.dephault = 50;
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

constexpr ControlEntry MakeGroup(PF_ParamIndex index, const char* name, ControlType type) {
  ControlEntry entry{index, name, type};
  entry.flags = 0;
  return entry;
}

constexpr ControlEntry MakeIndexOfRefraction() {
  ControlEntry entry = Percent(kIndexOfRefractionControl, "Index of Refraction", 1);
  entry.validMin = 1;
  entry.validMax = 5;
  entry.sliderMin = 1;
  entry.sliderMax = 2;
  entry.precision = 2;
  entry.displayFlags = PF_ValueDisplayFlag_NONE;
  return entry;
}

constexpr ControlEntry MakeCreate() {
  ControlEntry entry{kCreateControl, "", ControlType::kButton};
  entry.text = "Create";
  entry.flags = PF_ParamFlag_SUPERVISE;
  return entry;
}

constexpr std::array<ControlEntry, 29> kControls{
    MakeAbout(),
    MakeWidth(),
    Popup(kColorThemeControl, "Color Theme", kThemeItems, 35, 2),
    Color(kStartColorControl, "Start Color", PF_Pixel{255, 242, 56, 161}),
    Color(kEndColorControl, "End Color", PF_Pixel{255, 99, 48, 214}),
    Popup(kRevealAnimationControl, "Reveal Animation", kRevealItems, 6, 1),
    Checkbox(kMotionBlurControl, "Motion Blur", "Enable", 0),
    MakeClosedPath(),
    Popup(kUprezFactorControl, "Uprez Factor", kFactorItems, 4, 1),
    Popup(kCornerJointControl, "Corner Joint", kJointItems, 2, 2),
    MakeGroup(kMaterialOptionsControl, "Material Options", ControlType::kGroupStart),
    Popup(kCastsShadowsControl, "Casts Shadows", kSwitchItems, 3, 1),
    Percent(kLightTransmissionControl, "Light Transmission", 0),
    Popup(kAcceptsShadowsControl, "Accepts Shadows", kSwitchItems, 3, 2),
    Checkbox(kAcceptsLightsControl, "Accepts Lights", "", 1),
    Popup(kAppearsInReflectionsControl, "Appears in Reflections", kSwitchItems, 3, 2),
    Percent(kAmbientControl, "Ambient", 100),
    Percent(18, "Diffuse", 50),
    Percent(19, "Specular Intensity", 50),
    Percent(20, "Specular Shininess", 5),
    Percent(21, "Metal", 100),
    Percent(22, "Reflection Intensity", 0),
    Percent(23, "Reflection Sharpness", 100),
    Percent(24, "Reflection Rolloff", 0),
    Percent(25, "Transparency", 0),
    Percent(26, "Transparency Rolloff", 0),
    MakeIndexOfRefraction(),
    MakeGroup(kMaterialOptionsEndControl, "", ControlType::kGroupEnd),
    MakeCreate(),
};

static_assert([] {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].index != static_cast<PF_ParamIndex>(i + 1)) {
      return false;
    }
  }
  return true;
}());

}  // namespace

std::span<const ControlEntry> Controls() {
  return kControls;
}

PF_ParamDef MakeParamDef(const ControlEntry& entry) {
  PF_ParamDef def{};
  def.uu.id = entry.index;
  def.flags = entry.flags;
  def.ui_flags = entry.uiFlags;
  def.ui_width = entry.uiWidth;
  def.ui_height = entry.uiHeight;
  std::strncpy(def.name, entry.name, sizeof def.name - 1);
  switch (entry.type) {
    case ControlType::kCheckbox:
      def.param_type = PF_Param_CHECKBOX;
      def.u.bd.value = def.u.bd.dephault = static_cast<A_long>(entry.dephault);
      def.u.bd.nameptr = entry.text;
      break;
    case ControlType::kIntSlider:
      def.param_type = PF_Param_SLIDER;
      def.u.sd.value = def.u.sd.dephault = static_cast<A_long>(entry.dephault);
      def.u.sd.valid_min = static_cast<A_long>(entry.validMin);
      def.u.sd.valid_max = static_cast<A_long>(entry.validMax);
      def.u.sd.slider_min = static_cast<A_long>(entry.sliderMin);
      def.u.sd.slider_max = static_cast<A_long>(entry.sliderMax);
      break;
    case ControlType::kFloatSlider:
      def.param_type = PF_Param_FLOAT_SLIDER;
      def.u.fs_d.value = entry.dephault;
      def.u.fs_d.dephault = static_cast<float>(entry.dephault);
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
      def.u.pd.value = static_cast<A_long>(entry.dephault);
      def.u.pd.dephault = static_cast<A_short>(entry.dephault);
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
