// The captured control values and the project targets the segment operations work from. The rig
// builder hands them down from the global record and its own results, so these operations never
// read the record themselves.
#pragma once

#include "host/aegp_types.h"

namespace chainrig {

// "Reveal Animation" popup values: None, the separator, then the animated choices.
enum RevealAnimationChoice : A_long {
  kRevealNone = 1,
  kRevealSeparator,
  kRevealLinear,
  kRevealEase,
  kRevealEaseIn,
  kRevealEaseOut,
};
inline constexpr const char* kRevealAnimationItems = "None|(-|Linear|Ease|Ease In|Ease Out";

// The material switch popups' values.
enum SwitchChoice : A_long {
  kSwitchOff = 1,
  kSwitchOn,
  kSwitchOnly,
};
inline constexpr const char* kSwitchItems = "Off|On|Only";

// The controls as the capture copied them from the effect's control table on the last parameter
// change; the segment operations build from these, never from the host's parameters.
struct CapturedControls {
  A_long width;
  A_long colorTheme;
  PF_Pixel startColor;
  PF_Pixel endColor;
  A_long revealAnimation;  // a RevealAnimationChoice
  A_long motionBlur;       // checkbox, 0 or 1
  A_long uprezFactor;
  A_long cornerJoint;  // a CornerJointChoice
  // SwitchChoice values except acceptsLights, a checkbox (0 or 1).
  A_long castsShadows;
  A_long acceptsShadows;
  A_long acceptsLights;
  A_long appearsInReflections;
};

struct SegmentTargets {
  AEGP_CompH rigComp;
  AEGP_CompH pathPrecomp;
  AEGP_ItemH elementsFolder;
  AEGP_ItemH solidsFolder;
  // 0-based index of the motion path layer in the rig composition, read before the rig was added.
  A_long motionPathLayerIndex;
};

}  // namespace chainrig
