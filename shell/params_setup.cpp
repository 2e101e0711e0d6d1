#include "shell/command.h"
#include "shell/controls.h"

namespace chainrig {

PF_Err ParamsSetup(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  PF_Err uiResult = PF_Err_NONE;
  for (const ControlEntry& entry : Controls()) {
    PF_ParamDef def = MakeParamDef(entry);
    if (const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def)) {
      return err;
    }
    if (entry.index == kAboutControl) {
      // The banner is drawn in the Effect Controls panel only. A failed registration leaves the
      // controls usable, so the setup goes on and reports it at the end.
      PF_CustomUIInfo ui{};
      ui.events = PF_CustomEFlag_EFFECT;
      uiResult = in_data->inter.register_ui(in_data->effect_ref, &ui);
    }
  }
  args.out_data->num_params = kNumParams;
  return uiResult;
}

}  // namespace chainrig
