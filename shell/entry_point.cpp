// The only door into the effect. Nothing thrown inside a handler crosses back into the host.
#include "chainrig/effect_identity.h"
#include "host/pf_types.h"
#include "shell/catch_ladder.h"
#include "shell/command.h"
#include "shell/dispatch_table.h"
#include "shell/platform.h"

namespace chainrig {
namespace {

constexpr auto kVersionMessage = JoinTexts(kEffectName, " plug-in requires AE CS5.5 or later.");

// Effect API 13.1 is the oldest host the effect supports.
bool HostIsSupported(const PF_SpecVersion& version) {
  return version.major > 13 || (version.major == 13 && version.minor >= 1);
}

}  // namespace
}  // namespace chainrig

extern "C" CHAINRIG_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                 PF_OutData* out_data, PF_ParamDef* params[],
                                                 PF_LayerDef* output, void* extra) noexcept {
  using namespace chainrig;
  return RunCaught([&]() -> PF_Err {
    if (!HostIsSupported(in_data->version)) {
      in_data->utils->ansi.sprintf(out_data->return_msg, kVersionMessage.data());
      return PF_Err_NONE;
    }
    const CommandHandler handler = FindHandler(cmd);
    if (handler == nullptr) {
      return PF_Err_NONE;
    }
    return handler(CommandArgs{in_data, out_data, params, output, extra});
  });
}
