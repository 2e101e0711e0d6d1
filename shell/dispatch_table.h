#pragma once

#include "shell/command.h"

namespace chainrig {

// The handler for a command, or null for a command the effect ignores.
CommandHandler FindHandler(PF_Cmd cmd);

}  // namespace chainrig
