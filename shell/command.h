// What the entry point hands to every command handler; each handler uses the arguments its
// command carries.
#pragma once

#include "host/pf_types.h"

namespace chainrig {

struct CommandArgs {
  PF_InData* in_data;
  PF_OutData* out_data;
  PF_ParamDef** params;
  PF_LayerDef* output;
  void* extra;
};

using CommandHandler = PF_Err (*)(const CommandArgs& args);

PF_Err About(const CommandArgs& args);
PF_Err GlobalSetup(const CommandArgs& args);
PF_Err GlobalSetdown(const CommandArgs& args);
PF_Err ParamsSetup(const CommandArgs& args);
PF_Err Render(const CommandArgs& args);
PF_Err UserChangedParam(const CommandArgs& args);
PF_Err UpdateParamsUI(const CommandArgs& args);
PF_Err CustomUIEvent(const CommandArgs& args);
PF_Err SmartPreRender(const CommandArgs& args);
PF_Err SmartRender(const CommandArgs& args);

}  // namespace chainrig
