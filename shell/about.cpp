#include "chainrig/about_text.h"
#include "shell/command.h"

namespace chainrig {

// cmake/EffectIdentity.cmake refuses a rights notice that would make the text overflow the
// host's buffer; this holds the same line for the text as compiled.
static_assert(sizeof(kAboutText) <= sizeof(PF_OutData::return_msg));

PF_Err About(const CommandArgs& args) {
  args.in_data->utils->ansi.sprintf(args.out_data->return_msg, "%s", kAboutText);
  return PF_Err_NONE;
}

}  // namespace chainrig
