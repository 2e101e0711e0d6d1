// Anchor, position, scale and orientation expressions that hold a segment layer stretched
// between its two point layers.
#pragma once

#include <string_view>

#include "host/rig_context.h"

namespace chainrig {

// Whether every text AddSegmentTransformExpressions would set fits its buffers.
bool SegmentTransformTextsFit(A_long numSegs, std::string_view motionPathLayerName);

PF_Err AddSegmentTransformExpressions(const RigContext& rig, AEGP_LayerH segmentLayer,
                                      A_long numSegs, std::string_view motionPathLayerName);

}  // namespace chainrig
