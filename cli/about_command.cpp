/*
 * Runs the effect's About command in a session of its own and prints the message it leaves.
 */
#include <CLI/App.hpp>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/session_report.h"
#include "sim/host/session.h"

namespace chainrig::cli {
namespace {

void RunAbout(const SessionOptions& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  const PF_Err err = session.About();
  NoteUnreachedFault(session, options.faults);
  std::cout << ShownMessage(session.Message()) << "\n";
  // Thrown only after the message is printed, so a failing About still shows what it said.
  if (err != PF_Err_NONE) {
    throw ToolExit(kExitHostError, HostErrorText(session, err));
  }
}

}  // namespace

CommandRun DefineAbout(CLI::App& command) {
  // Shared with the returned callback, because parsing fills these fields after this function has
  // returned.
  auto options = std::make_shared<SessionOptions>();
  AddSessionOptions(command, *options);
  command.footer(StatusHelp({kExitBuilt, kExitHostError, kExitUsage}));
  return [options] { RunAbout(*options); };
}

}  // namespace chainrig::cli
