// The Create command: builds the whole rig from the motion path layer that carries the effect.
#pragma once

#include "host/pf_types.h"

namespace chainrig {

// Reads the controls captured in the global data and builds the rig inside one undo group. A path
// the checks refuse leaves its warning in out_data->return_msg, changes nothing and gives 0.
PF_Err CreateRig(PF_InData* in_data, PF_OutData* out_data);

}  // namespace chainrig
