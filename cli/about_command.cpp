#include <CLI/App.hpp>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/session_report.h"
#include "sim/session.h"

namespace chainrig::cli {
namespace {

int RunAbout(const SessionOptions& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  const PF_Err err = session.About();
  std::cout << ShownMessage(session.Message()) << "\n";
  if (err != PF_Err_NONE) {
    std::cerr << "chainrig: " << HostErrorText(session, err) << "\n";
    return kExitHostError;
  }
  return kExitBuilt;
}

}  // namespace

CommandRun DefineAbout(CLI::App& command) {
  auto options = std::make_shared<SessionOptions>();
  AddSessionOptions(command, *options);
  return [options] { return RunAbout(*options); };
}

}  // namespace chainrig::cli
