#include <cstddef>

#include "chainrig/effect_identity.h"
#include "shell/command.h"

namespace chainrig {

// The About text's length as laid out below; cmake/EffectIdentity.cmake refuses a rights notice
// that would make it overflow the host's buffer, and measures it the same way.
constexpr std::size_t kAboutLength =
    (sizeof(kEffectName) - 1) + 3 + (sizeof(kEffectVersionText) - 1) + 1 +
    (sizeof(kRightsNotice) - 1) + 2 + (sizeof(kEffectDescription) - 1);
static_assert(kAboutLength < sizeof(PF_OutData::return_msg));

PF_Err About(const CommandArgs& args) {
  args.in_data->utils->ansi.sprintf(args.out_data->return_msg, "%s, v%s\r%s\r\r%s", kEffectName,
                                    kEffectVersionText, kRightsNotice, kEffectDescription);
  return PF_Err_NONE;
}

}  // namespace chainrig
