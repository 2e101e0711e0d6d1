// One segment of the rig: its coloured solid in the Path Precomp strip, the segment composition
// that frames the solid's stretch of the strip, and that composition's layer in the rig
// composition with its blending, material options, transform expressions and corner joint.
#pragma once

#include <functional>
#include <string_view>

#include "host/rig_context.h"
#include "rig/layers/path_points.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

// Builds the 0-based segment of the path's points.size() - 1 segments. stripOffset is the x in
// the Path Precomp where this segment's solid begins; it advances by the segment's scaled length
// once the layer is built. nextDraw feeds the Random colour theme.
PF_Err BuildSegmentLayer(const RigContext& rig, const CapturedControls& settings,
                         const SegmentTargets& targets, const PathPoints& path, A_long segment,
                         A_long startKeyIndex, std::string_view motionPathLayerName,
                         double& stripOffset, const std::function<int()>& nextDraw);

}  // namespace chainrig
