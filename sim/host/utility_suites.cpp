// The Utility suite (registration, undo groups), the PF Interface suite that ties the effect
// instance to the project, and the Param Utils suite.
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// The name is passed through Text but its result is dropped, so the id given out does not depend
// on it. Suite calls that take a plugin id check it with CheckPlugin.
A_Err RegisterWithAEGP(AEGP_GlobalRefcon, const A_char* pluginName, AEGP_PluginID* pluginId) {
  return HostCall(AEGP_UtilitySuite::kName, "AEGP_RegisterWithAEGP", [&](HostState& host) {
    AEGP_PluginID& out = host.Out(pluginId);
    host.Text(pluginName);
    out = host.RegisterPlugin();
  });
}

// Adds the group as open. Groups stay in the list after closing, since the dump reports each with
// its closed flag.
A_Err StartUndoGroup(const A_char* undoName) {
  return HostCall(AEGP_UtilitySuite::kName, "AEGP_StartUndoGroup", [&](HostState& host) {
    host.HostProject().UndoGroups().push_back({host.Text(undoName), false});
  });
}

// Closes the most recently started group that is still open. With A open, B open and C closed, the
// backward search skips C and closes B; the next call closes A.
A_Err EndUndoGroup() {
  return HostRelease(AEGP_UtilitySuite::kName, "AEGP_EndUndoGroup", [&](HostState& host) {
    auto& groups = host.HostProject().UndoGroups();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
      if (!it->closed) {
        it->closed = true;
        // Leaves only the lambda; the refusal below is reached when the list is empty or holds
        // closed groups alone.
        return;
      }
    }
    host.Refuse("no undo group is open", kErrBadArgument);
  });
}

// The effect reference is checked but does not select a layer: the answer is the layer of the
// project's one instance.
A_Err GetEffectLayer(PF_ProgPtr effectRef, AEGP_LayerH* layerPH) {
  return HostCall(AEGP_PFInterfaceSuite::kName, "AEGP_GetEffectLayer", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(layerPH);
    host.CheckEffectRef(effectRef);
    const Layer* layer = host.HostProject().FindLayer(host.HostProject().Instance().layerUid);
    if (layer == nullptr) {
      HostState::Fail(kErrBadArgument);  // the instance is on no layer
    }
    out = host.LayerHandle(*layer);
  });
}

// Turns the host's effect reference into one the stream suite accepts, such as for
// GetNewEffectStreamByIndex.
A_Err GetNewEffectForEffect(AEGP_PluginID pluginId, PF_ProgPtr effectRef,
                            AEGP_EffectRefH* effectPH) {
  return HostCall(AEGP_PFInterfaceSuite::kName, "AEGP_GetNewEffectForEffect", [&](HostState& host) {
    AEGP_EffectRefH& out = host.Out(effectPH);
    host.CheckPlugin(pluginId);
    host.CheckEffectRef(effectRef);
    out = host.NewEffectRef(host.HostProject().Instance());
  });
}

// Records the definition the effect passed, for tests to inspect. Indices run from 1 to Count(),
// so 0 is refused with kErrBadIndex.
PF_Err UpdateParamUI(PF_ProgPtr effectRef, PF_ParamIndex index, const PF_ParamDef* defP) {
  return HostCall(PF_ParamUtilsSuite3::kName, "PF_UpdateParamUI", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    const PF_ParamDef& def = host.Out(defP);
    if (index < 1 || index > host.Params().Count()) {
      host.Refuse("no control with index " + std::to_string(index), kErrBadIndex);
    }
    host.Params().RecordUiUpdate(index, def);
  });
}

}  // namespace

// These tables follow the same pattern as the stream suites': one static instance each, valid for
// the whole program.
const AEGP_UtilitySuite* UtilitySuiteTable() {
  static const AEGP_UtilitySuite suite = {
      .AEGP_RegisterWithAEGP = RegisterWithAEGP,
      .AEGP_StartUndoGroup = StartUndoGroup,
      .AEGP_EndUndoGroup = EndUndoGroup,
  };
  return &suite;
}
const AEGP_PFInterfaceSuite* PFInterfaceSuiteTable() {
  static const AEGP_PFInterfaceSuite suite = {
      .AEGP_GetEffectLayer = GetEffectLayer,
      .AEGP_GetNewEffectForEffect = GetNewEffectForEffect,
  };
  return &suite;
}
const PF_ParamUtilsSuite3* ParamUtilsSuiteTable() {
  static const PF_ParamUtilsSuite3 suite = {.PF_UpdateParamUI = UpdateParamUI};
  return &suite;
}

}  // namespace chainrig::sim
