// The reveal of one segment solid: a mask keyed from a sliver on the solid's left edge to the
// whole solid, re-timed by expression to the motion path layer's position keys b and b + 1.
#pragma once

#include <string_view>

#include "host/aegp_types.h"
#include "rig/layers/path_points.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

// b is the 0-based segment index; path.times must hold entries b and b + 1.
PF_Err AddRevealAnimation(const PF_InData* in_data, const RevealSettings& settings,
                          AEGP_CompH rigComp, AEGP_LayerH solid, const PathPoints& path, A_long b,
                          std::string_view motionPathLayerName, A_long solidWidth,
                          A_long solidHeight, A_long startKeyIndex);

}  // namespace chainrig
