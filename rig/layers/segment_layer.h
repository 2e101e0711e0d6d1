// One segment of the rig: its coloured solid in the Path Precomp strip, the segment composition
// that frames the solid's stretch of the strip, and that composition's layer in the rig
// composition with its blending, material options, transform expressions and corner joint.
#pragma once

#include "host/aegp_types.h"
#include "host/error_chain.h"
#include "rig/layers/rig_build.h"

namespace chainrig {

// Builds the 0-based segment of the path's points.size() - 1 segments, its solid beginning at x =
// stripOffset in the Path Precomp. Returns where the next segment's solid begins: stripOffset
// advanced by this segment's scaled length.
double BuildSegmentLayer(ErrorChain& chain, const RigBuild& build, A_long segment,
                         double stripOffset);

}  // namespace chainrig
