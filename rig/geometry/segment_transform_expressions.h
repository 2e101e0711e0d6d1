// Anchor, position, scale and orientation expressions that hold a segment layer stretched
// between its two point layers.
#pragma once

#include <string_view>

#include "host/aegp_types.h"

namespace chainrig {

PF_Err AddSegmentTransformExpressions(const PF_InData* in_data, AEGP_PluginID pluginId,
                                      AEGP_LayerH segmentLayer, A_long numSegs,
                                      std::string_view motionPathLayerName);

}  // namespace chainrig
