/*
 * Finds the handler for a host command by scanning a fixed table; a command without an entry gives
 * null, which the entry point answers with PF_Err_NONE.
 */
#include "shell/dispatch_table.h"

#include <array>

namespace chainrig {
namespace {

struct DispatchEntry {
  PF_Cmd cmd;
  CommandHandler handler;
};

// Each command appears once. The scan stops at the first match, so a second entry for a command
// would not be reached.
constexpr std::array kDispatchTable{
    DispatchEntry{PF_Cmd_ABOUT, About},
    DispatchEntry{PF_Cmd_GLOBAL_SETUP, GlobalSetup},
    DispatchEntry{PF_Cmd_GLOBAL_SETDOWN, GlobalSetdown},
    DispatchEntry{PF_Cmd_PARAMS_SETUP, ParamsSetup},
    DispatchEntry{PF_Cmd_RENDER, Render},
    DispatchEntry{PF_Cmd_USER_CHANGED_PARAM, UserChangedParam},
    DispatchEntry{PF_Cmd_UPDATE_PARAMS_UI, UpdateParamsUI},
    DispatchEntry{PF_Cmd_EVENT, CustomUIEvent},
    DispatchEntry{PF_Cmd_SMART_PRE_RENDER, SmartPreRender},
    DispatchEntry{PF_Cmd_SMART_RENDER, SmartRender},
};

}  // namespace

CommandHandler FindHandler(PF_Cmd cmd) {
  for (const DispatchEntry& entry : kDispatchTable) {
    if (entry.cmd == cmd) {
      return entry.handler;
    }
  }
  return nullptr;
}

}  // namespace chainrig
