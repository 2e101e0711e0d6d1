// The effect's controls as one table: parameter setup registers it, the capture walks it.
// Index 0 is the host's input layer; the controls are 1 to 29 in the order they are added.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "host/pf_types.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

enum ControlIndex : PF_ParamIndex {
  kAboutControl = 1,
  kWidthControl = 2,
  kColorThemeControl = 3,
  kStartColorControl = 4,
  kEndColorControl = 5,
  kRevealAnimationControl = 6,
  kMotionBlurControl = 7,
  kClosedPathControl = 8,
  kUprezFactorControl = 9,
  kCornerJointControl = 10,
  kMaterialOptionsControl = 11,
  kCastsShadowsControl = 12,
  kLightTransmissionControl = 13,
  kAcceptsShadowsControl = 14,
  kAcceptsLightsControl = 15,
  kAppearsInReflectionsControl = 16,
  kAmbientControl = 17,
  kDiffuseControl = 18,
  kSpecularIntensityControl = 19,
  kSpecularShininessControl = 20,
  kMetalControl = 21,
  kReflectionIntensityControl = 22,
  kReflectionSharpnessControl = 23,
  kReflectionRolloffControl = 24,
  kTransparencyControl = 25,
  kTransparencyRolloffControl = 26,
  kIndexOfRefractionControl = 27,
  kMaterialOptionsEndControl = 28,
  kCreateControl = 29,  // the last control: the counts below follow from it
};

// The host counts its input layer as parameter 0, so there is one parameter more than controls.
inline constexpr std::size_t kControlCount = kCreateControl;
inline constexpr A_long kNumParams = kCreateControl + 1;

enum class ControlType {
  kCheckbox,
  kIntSlider,
  kFloatSlider,
  kPopup,
  kColor,
  kGroupStart,
  kGroupEnd,
  kButton
};

struct ControlEntry {
  PF_ParamIndex index;
  const char* name;
  ControlType type;
  // Checkbox 0/1, slider value, 1-based popup item; unused for colours and groups.
  double defaultValue = 0;
  double validMin = 0, validMax = 0, sliderMin = 0, sliderMax = 0;
  // Popup items separated by '|', or the checkbox or button label.
  const char* text = nullptr;
  A_short numChoices = 0;
  PF_Pixel color{};
  A_long flags = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;
  A_long uiFlags = 0;
  A_short uiWidth = 0, uiHeight = 0;
  A_short precision = 0;
  A_short displayFlags = 0;
  // Where the capture copies the control's value, or null for a control the rig does not read.
  A_long CapturedControls::*captured = nullptr;
  PF_Pixel CapturedControls::*capturedColor = nullptr;
};

std::span<const ControlEntry> Controls();

// Copies the value of every captured control from the host's parameters.
void CaptureControls(PF_ParamDef* const* params, CapturedControls& captured);

// The host's parameter definition for one control, zero-filled but for the control's settings.
PF_ParamDef MakeParamDef(const ControlEntry& entry);

}  // namespace chainrig
