// Draws the Effect Controls panel as the host shows it, with the effect's banner, into a PNG.
#include <iostream>

#include "cli/apply_effect.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "sim/session.h"

namespace chainrig::cli {

int RunBanner(const Options& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  PF_Err err = ApplyEffect(session);
  if (err == PF_Err_NONE) {
    PF_EventExtra event = session.DrawEvent();
    err = session.Event(event);
  }
  if (err != PF_Err_NONE) {
    std::cerr << "chainrig: drawing the panel ended with error " << err << "\n";
    const std::string message = ShownMessage(session.Message());
    if (!message.empty()) {
      std::cerr << message << "\n";
    }
    return kExitHostError;
  }
  session.canvas().SavePng(options.outPath);
  std::cout << "panel: " << options.outPath << "\n";
  return kExitBuilt;
}

}  // namespace chainrig::cli
