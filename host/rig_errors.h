// The rig's own error codes: each names why the rig stopped, as a code the host already knows.
#pragma once

#include "host/pf_types.h"

namespace chainrig {

// A composed text (an expression, a name, the reveal's path) would not fit the host's buffer.
inline constexpr PF_Err kErrTextTooLong = PF_Err_OUT_OF_MEMORY;
// The host gave a frame rate no ratio can carry.
inline constexpr PF_Err kErrUnusableFrameRate = PF_Err_INTERNAL_STRUCT_DAMAGED;
// Every tag drawn named a layer the composition already holds.
inline constexpr PF_Err kErrNoFreeRigTag = PF_Err_INTERNAL_STRUCT_DAMAGED;
// A segment whose index or figures have no exact host value is refused before anything is built.
inline constexpr PF_Err kErrUnbuildableSegment = PF_Err_INTERNAL_STRUCT_DAMAGED;

}  // namespace chainrig
