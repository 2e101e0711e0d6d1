#include "chainrig/effect_identity.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "shell/command.h"
#include "shell/global_data.h"

namespace chainrig {
namespace {

// Allocates and registers the record; null when any step failed, and then nothing is kept.
PF_Handle InstallGlobalData(SuiteHandler& handler) {
  HostHandle handle(handler.Get<PF_HandleSuite1>(kHandleSuiteVersion));
  auto* record =
      static_cast<GlobalData*>(handle.Allocate(sizeof(GlobalData)) ? handle.Lock() : nullptr);
  if (record == nullptr) {
    return nullptr;
  }
  *record = GlobalData{};
  const auto& utility = handler.Get<AEGP_UtilitySuite>(kUtilitySuiteVersionForRegistration);
  ErrorChain chain;
  chain.Call(utility.AEGP_RegisterWithAEGP, nullptr, kEffectName, &record->pluginId);
  // A record without a plug-in id is of no use to any later command.
  return chain.Ok() ? handle.Detach() : nullptr;
}

}  // namespace

PF_Err GlobalSetup(const CommandArgs& args) {
  SuiteHandler handler(args.in_data->pica_basicP);
  // A record that cannot be allocated or registered is no failure: without it the effect still
  // renders and shows its controls, and only a press of Create, which needs the plug-in id, fails.
  // A suite the host withholds is: Get throws, and the entry point returns its error code.
  if (PF_Handle installed = InstallGlobalData(handler)) {
    args.out_data->global_data = installed;
  }
  args.out_data->out_flags = kEffectOutFlags;
  args.out_data->out_flags2 = kEffectOutFlags2;
  args.out_data->my_version = kEffectVersion;
  return PF_Err_NONE;
}

PF_Err GlobalSetdown(const CommandArgs& args) {
  if (args.in_data->global_data != nullptr) {
    SuiteHandler handler(args.in_data->pica_basicP);
    handler.Get<PF_HandleSuite1>(kHandleSuiteVersion)
        .host_dispose_handle(args.in_data->global_data);
  }
  return PF_Err_NONE;
}

}  // namespace chainrig
