// The reveal of one segment solid: a mask keyed from a sliver on the solid's left edge to the
// whole solid, re-timed by expression to the motion path layer's position keys segment and segment
// + 1 (0-based).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/error_chain.h"
#include "rig/layers/rig_build.h"

namespace chainrig {

// The rig composition's name as the host reports it; none when it fills the host's name buffer,
// since the host may then have cut it and the reveal would name no composition.
std::optional<std::string> ReadRigCompName(ErrorChain& chain, const AEGP_CompSuite& comps,
                                           const AEGP_ItemSuite& items, AEGP_CompH rigComp);

// The text the reveal sets on the mask path; none when it would not fit its buffers.
std::optional<std::string> ComposeRevealText(std::string_view compName,
                                             std::string_view motionPathLayerName,
                                             A_long startKeyIndex);

// segment is 0-based; build.path.times must hold entries segment and segment + 1.
PF_Err AddRevealAnimation(const RigBuild& build, A_long segment, AEGP_LayerH solid,
                          A_long solidWidth, A_long solidHeight);

}  // namespace chainrig
