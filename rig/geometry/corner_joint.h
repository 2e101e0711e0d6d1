// The corner-pin effect on a segment layer whose corner expressions close the joints with the
// neighbouring segments.
#pragma once

#include <string_view>

#include "host/rig_context.h"

namespace chainrig {

// "Corner Joint" popup values. The popup offers no other; were one to come, it would apply CC
// Power Pin but skip the parameter reset kCornerJointPowerPin gets.
enum CornerJointChoice : A_long {
  kCornerJointCornerPin = 1,
  kCornerJointPowerPin,
};
inline constexpr std::string_view kCornerPinMatchName = "ADBE Corner Pin";
inline constexpr std::string_view kPowerPinMatchName = "CC Power Pin";
// The popup names each choice by the match name of the effect it applies.
inline constexpr const char* kCornerJointItems = "ADBE Corner Pin|CC Power Pin";
static_assert(std::string_view(kCornerJointItems).substr(0, kCornerPinMatchName.size()) ==
                  kCornerPinMatchName &&
              std::string_view(kCornerJointItems).substr(kCornerPinMatchName.size() + 1) ==
                  kPowerPinMatchName);

// segment is 0-based. A host without the chosen effect leaves the segment unjoined,
// with success.
PF_Err AddCornerJoint(const RigContext& rig, A_long cornerJoint, AEGP_LayerH segmentLayer,
                      A_long segment, A_long numSegs);

}  // namespace chainrig
