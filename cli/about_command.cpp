#include <iostream>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "sim/session.h"

namespace chainrig::cli {

int RunAbout(const Options& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  const PF_Err err = session.About();
  std::cout << ShownMessage(session.Message()) << "\n";
  if (err != PF_Err_NONE) {
    std::cerr << "chainrig: About ended with error " << err << "\n";
    return kExitHostError;
  }
  return kExitBuilt;
}

}  // namespace chainrig::cli
