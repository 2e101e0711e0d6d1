#include "chainrig/rights_notice.h"
#include "resources/effect_identity.h"
#include "shell/command.h"

namespace chainrig {

namespace {
constexpr const char* kDescription = "Construct a rigged chainrig from a 3D motion path.";
}

PF_Err About(const CommandArgs& args) {
  args.in_data->utils->ansi.sprintf(args.out_data->return_msg, "%s, v%s\r%s\r\r%s", kEffectName,
                                    kEffectVersionText, kRightsNotice, kDescription);
  return PF_Err_NONE;
}

}  // namespace chainrig
