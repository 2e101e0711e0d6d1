// The segment layer's material options: the switches copied from the captured controls, the
// numeric options linked to the effect's controls by expression.
#pragma once

#include <string_view>

#include "host/rig_context.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

// Whether every text LinkMaterialOptions would set fits its buffers.
bool MaterialTextsFit(std::string_view motionPathLayerName);

// A layer without an Appears in Reflections property is no failure: that option is skipped.
PF_Err LinkMaterialOptions(const RigContext& rig, const CapturedControls& switches,
                           AEGP_LayerH segmentLayer, std::string_view motionPathLayerName);

}  // namespace chainrig
