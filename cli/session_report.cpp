/*
 * Turns what a session's last command left behind into an exit status and into text for the user.
 * The functions only read the session and keep nothing themselves, so ask them before it runs
 * another command. SessionEndText builds on HostErrorText, which takes its opening words from
 * LastCommandName; the fault notes stand apart and compare the plan with what the session reached.
 */
#include "cli/session_report.h"

#include <iostream>

#include "cli/message_text.h"
#include "cli/options.h"

namespace chainrig::cli {

// An error outranks a message: a session that leaves both gives kExitHostError.
ExitStatus StatusOf(const sim::Session& session, PF_Err result) {
  if (result != PF_Err_NONE) {
    return kExitHostError;
  }
  return session.Message().empty() ? kExitBuilt : kExitRefused;
}

std::optional<std::string> UnreachedFault(const sim::Session& session,
                                          const sim::FaultPlan& faults) {
  // A failAt of 0 plans no fault, so there is nothing to miss.
  if (faults.failAt == 0 || session.FaultReached()) {
    return std::nullopt;
  }
  return "fault point " + std::to_string(faults.failAt) + " not reached";
}

void NoteUnreachedFault(const sim::Session& session, const sim::FaultPlan& faults) {
  if (const std::optional<std::string> unreached = UnreachedFault(session, faults)) {
    std::cerr << "chainrig: note: " << *unreached << "\n";
  }
}

std::string SessionEndText(const sim::Session& session, PF_Err result, bool withMessage) {
  std::string text = result != PF_Err_NONE ? HostErrorText(session, result) : std::string();
  const std::string message = withMessage ? ShownMessage(session.Message()) : std::string();
  if (!message.empty()) {
    // The line break goes in only after a host error; a message alone starts the text.
    text += (text.empty() ? "" : "\n") + message;
  }
  return text;
}

std::string LastCommandName(const sim::Session& session) {
  switch (session.LastCommand()) {
    case PF_Cmd_GLOBAL_SETUP:
      return "global setup";
    case PF_Cmd_GLOBAL_SETDOWN:
      return "global setdown";
    case PF_Cmd_PARAMS_SETUP:
      return "parameter setup";
    case PF_Cmd_ABOUT:
      return "About";
    case PF_Cmd_EVENT:
      return "the panel's event";
    case PF_Cmd_USER_CHANGED_PARAM: {
      const PF_ParamIndex index = session.LastChangedParam();
      const auto& registered = session.RegisteredParams();
      // Control indexes count from 1 but the list from 0: with three registered, 1 to 3 are named,
      // while 0 or 4 is told by its number.
      if (index < 1 || index > static_cast<PF_ParamIndex>(registered.size())) {
        return "the change of control " + std::to_string(index);
      }
      const PF_ParamDef& def = registered[index - 1];
      // A button goes by the text on its face; without one it falls through to its parameter name.
      if (def.param_type == PF_Param_BUTTON && def.u.button_d.namesptr != nullptr) {
        return "the press of \"" + Printable(def.u.button_d.namesptr) + "\"";
      }
      return "the change of \"" + Printable(def.name) + "\"";
    }
    default:
      return "command " + std::to_string(session.LastCommand());
  }
}

std::string HostErrorText(const sim::Session& session, PF_Err result) {
  std::string text = LastCommandName(session) + " ended with error " + std::to_string(result);
  if (const auto& failed = session.FailedCall()) {
    return text + " after " + Printable(sim::Describe(*failed));
  }
  return text + " (no host call failed)";
}

}  // namespace chainrig::cli
