// The Create command: builds the whole rig from the motion path layer that carries the effect.
#pragma once

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

// Builds the rig from the captured controls inside one undo group. A path the checks refuse
// leaves its warning in out_data->return_msg, changes nothing and gives 0.
PF_Err CreateRig(PF_InData* in_data, PF_OutData* out_data, const CapturedControls& controls,
                 AEGP_PluginID pluginId);

}  // namespace chainrig
