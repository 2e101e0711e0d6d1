// Keeps the colour and motion-blur controls shown only where they matter, copies every control
// into the global record on each change, and starts the Create command from its button.
#include <array>

#include "color/segment_color.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "rig/builder/create_rig.h"
#include "rig/layers/segment_settings.h"
#include "shell/command.h"
#include "shell/controls.h"
#include "shell/global_data.h"

namespace chainrig {
namespace {

PF_Err UpdateVisibility(PF_InData* in_data, PF_ParamDef** params, const GlobalData& global) {
  SuiteHandler handler(in_data->pica_basicP);
  const auto& pfInterface = handler.Get<AEGP_PFInterfaceSuite>(kPFInterfaceSuiteVersion);
  const auto& streamSuite = handler.Get<AEGP_StreamSuite>(kStreamSuiteVersionForVisibility);
  const auto& dynamicStreams =
      handler.Get<AEGP_DynamicStreamSuite>(kDynamicStreamSuiteVersionForVisibility);
  const auto& effectSuite = handler.Get<AEGP_EffectSuite>(kEffectSuiteVersion);

  ErrorChain chain;
  EffectRef effect(chain, effectSuite);
  StreamRef startColor(chain, streamSuite);
  StreamRef endColor(chain, streamSuite);
  StreamRef motionBlur(chain, streamSuite);

  const A_long theme = params[kColorThemeControl]->u.pd.value;
  const A_long reveal = params[kRevealAnimationControl]->u.pd.value;
  struct Decision {
    StreamRef& stream;
    PF_ParamIndex index;
    bool hidden;
  };
  const std::array decisions{
      Decision{startColor, kStartColorControl, theme >= kThemeHueShift},
      Decision{endColor, kEndColorControl, theme == kThemeSingleColor || theme >= kThemeHueShift},
      Decision{motionBlur, kMotionBlurControl, reveal == kRevealNone},
  };

  chain.Call(pfInterface.AEGP_GetNewEffectForEffect, global.pluginId, in_data->effect_ref,
             effect.Out());
  for (const Decision& decision : decisions) {
    chain.Call(streamSuite.AEGP_GetNewEffectStreamByIndex, global.pluginId, effect.Get(),
               decision.index, decision.stream.Out());
  }
  for (const Decision& decision : decisions) {
    chain.Call(dynamicStreams.AEGP_SetDynamicStreamFlag, decision.stream.Get(),
               AEGP_DynStreamFlag_HIDDEN, A_Boolean{0}, A_Boolean{decision.hidden});
  }
  effect.Release();
  for (const Decision& decision : decisions) {
    decision.stream.Release();
  }
  return chain.Result();
}

}  // namespace

PF_Err UpdateParamsUI(const CommandArgs& args) {
  const GlobalData* global = GetGlobalData(args.in_data);
  if (global == nullptr) {
    return PF_Err_NONE;  // without a plug-in id there is no project handle to the controls
  }
  return UpdateVisibility(args.in_data, args.params, *global);
}

PF_Err UserChangedParam(const CommandArgs& args) {
  GlobalData* global = GetGlobalData(args.in_data);
  const auto* extra = static_cast<const PF_UserChangedParamExtra*>(args.extra);
  if (global == nullptr) {
    // Nothing to capture into; a Create press cannot run without the plug-in id.
    return extra->param_index == kCreateControl ? PF_Err_INTERNAL_STRUCT_DAMAGED : PF_Err_NONE;
  }
  const PF_Err visibility = UpdateVisibility(args.in_data, args.params, *global);
  CaptureControls(args.params, *global);
  // A press of Create reports the build alone: the panel's visibility is cosmetic, and a rig that
  // was built must not read as a failure.
  if (extra->param_index != kCreateControl) {
    return visibility;
  }
  const PF_Err created = CreateRig(args.in_data, args.out_data, *global, global->pluginId);
  if (created != PF_Err_NONE) {
    return created;
  }
  SuiteHandler handler(args.in_data->pica_basicP);
  return handler.Get<PF_ParamUtilsSuite3>(kParamUtilsSuiteVersion)
      .PF_UpdateParamUI(args.in_data->effect_ref, kCreateControl, args.params[kCreateControl]);
}

}  // namespace chainrig
