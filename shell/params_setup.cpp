#include "host/error_chain.h"
#include "shell/command.h"
#include "shell/controls.h"

namespace chainrig {

PF_Err ParamsSetup(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  ErrorChain chain;
  // The banner is drawn in the Effect Controls panel only. A failed registration leaves the
  // controls usable, so the setup goes on and reports it at the end.
  ErrorChain banner;
  for (const ControlEntry& entry : Controls()) {
    PF_ParamDef def = MakeParamDef(entry);
    if (!chain.Call(in_data->inter.add_param, in_data->effect_ref, -1, &def).Ok()) {
      return chain.Result();
    }
    if (entry.index == kAboutControl) {
      PF_CustomUIInfo ui{};
      ui.events = PF_CustomEFlag_EFFECT;
      banner.Call(in_data->inter.register_ui, in_data->effect_ref, &ui);
    }
  }
  args.out_data->num_params = kNumParams;
  return banner.Result();
}

}  // namespace chainrig
