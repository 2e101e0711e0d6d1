// The corner-pin effect on a segment layer whose corner expressions close the joints with the
// neighbouring segments.
#pragma once

#include "host/rig_context.h"

namespace chainrig {

// "Corner Joint" popup values. The popup offers no other; were one to come, it would apply CC
// Power Pin but skip the parameter reset kCornerJointPowerPin gets.
enum CornerJointChoice : A_long {
  kCornerJointCornerPin = 1,
  kCornerJointPowerPin,
};
inline constexpr const char* kCornerJointItems = "ADBE Corner Pin|CC Power Pin";

// segment is 0-based. A host without the chosen effect leaves the segment unjoined,
// with success.
PF_Err AddCornerJoint(const RigContext& rig, A_long cornerJoint, AEGP_LayerH segmentLayer,
                      A_long segment, A_long numSegs);

}  // namespace chainrig
