// The segment layer's material options: the switches copied from the captured controls, the
// numeric options linked to the effect's controls by expression.
#pragma once

#include <string_view>

#include "host/aegp_types.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

// A layer without an Appears in Reflections property is no failure: that option is skipped.
PF_Err LinkMaterialOptions(const PF_InData* in_data, AEGP_PluginID pluginId,
                           const MaterialSwitches& switches, AEGP_LayerH segmentLayer,
                           std::string_view motionPathLayerName);

}  // namespace chainrig
