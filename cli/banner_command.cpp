// Draws the Effect Controls panel as the host shows it, with the effect's banner, into a PNG.
#include <CLI/App.hpp>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/session_report.h"
#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/io/png_writer.h"

namespace chainrig::cli {
namespace {

struct BannerOptions {
  SessionOptions session;
  std::string outPath;
};

// Applies the effect, sends it one draw event and encodes the session's panel as a PNG; a failure
// in either step throws before any byte is written.
void RunBanner(const BannerOptions& options) {
  OutputFile out(options.outPath);
  sim::Session session(options.session.effectPath);
  session.SetFaults(options.session.faults);
  PF_Err err = sim::ApplyEffect(session);
  // Setup can return no error and still leave a message when the effect declines; drawing is then
  // skipped with err still PF_Err_NONE, so the status below is taken from the session as well.
  if (err == PF_Err_NONE && session.Message().empty()) {
    PF_EventExtra event = session.DrawEvent();
    err = session.Event(event);
  }
  // Comes before the throw so that a failed run gets the note too.
  NoteUnreachedFault(session, options.session.faults);
  if (const ExitStatus status = StatusOf(session, err); status != kExitBuilt) {
    throw ToolExit(status, SessionEndText(session, err, true));
  }
  const sim::Canvas& canvas = session.Panel();
  const std::vector<uint8_t> png = sim::EncodePng(canvas.Width(), canvas.Height(), canvas.Rgba());
  out.stream().write(reinterpret_cast<const char*>(png.data()),
                     static_cast<std::streamsize>(png.size()));
  // Reached only once the whole PNG has gone to the stream; an earlier throw leaves the output
  // uncommitted.
  out.Commit();
  std::cout << "panel: " << Printable(options.outPath) << "\n";
}

}  // namespace

CommandRun DefineBanner(CLI::App& command) {
  // The callback's copy keeps alive the fields that the parser fills later.
  auto options = std::make_shared<BannerOptions>();
  command
      .add_option("OUT.png", options->outPath, std::string("the PNG file to write; ") + kOutputRule)
      ->required()
      ->check(NamesAPath())
      ->type_name("");
  AddSessionOptions(command, options->session);
  command.footer(StatusHelp({kExitBuilt, kExitRefused, kExitHostError, kExitUsage}));
  return [options] { RunBanner(*options); };
}

}  // namespace chainrig::cli
