// What the last command of a session returned, as the tool tells it: its exit status and, for a
// host error, which command failed with which code after which host call.
#pragma once

#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "sim/host/session.h"

namespace chainrig::cli {

// From the last command's result and message: an error is a host error; no error but a message
// for the user is the effect declining (a refused path, a host too old); otherwise done.
// Every command that runs the effect takes its status from here.
ExitStatus StatusOf(const sim::Session& session, PF_Err result);

// How the session ended, for a status other than 0: the host error where there is one, then the
// effect's message unless it was shown already, on lines of its own as its message box shows it.
std::string SessionEndText(const sim::Session& session, PF_Err result, bool withMessage);

// "global setup", "parameter setup", "the press of \"Create\"", "the change of \"Width\"", ...
std::string LastCommandName(const sim::Session& session);

// "fault point K not reached" where the session made fewer host calls than --fail-at asked to fail
// one of; nullopt otherwise. Every command that takes the option tells it in these words.
std::optional<std::string> UnreachedFault(const sim::Session& session,
                                          const sim::FaultPlan& faults);
// The same, as a note on standard error, for a command whose standard output holds its result.
void NoteUnreachedFault(const sim::Session& session, const sim::FaultPlan& faults);

// "the press of "Create" ended with error 516 after AEGP_GetNewLayerStream returned 516", naming
// the first host call of the command that failed where one did.
std::string HostErrorText(const sim::Session& session, PF_Err result);

}  // namespace chainrig::cli
