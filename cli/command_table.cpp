/*
 * Holds the one table that pairs each command's name and summary with the function that defines
 * it. The tool's start-up walks it in order, gives each entry its own part of the command line and
 * keeps the runner that comes back.
 */
#include <CLI/App.hpp>

#include "cli/commands.h"

namespace chainrig::cli {

// Declared here and in no header, so the parameters must match the definition in the command's
// file or the link fails.
CommandRun DefineAbout(CLI::App& command);
CommandRun DefineParams(CLI::App& command);
CommandRun DefineBanner(CLI::App& command);
CommandRun DefineBuild(CLI::App& command);
CommandRun DefineEval(CLI::App& command);
CommandRun DefinePreview(CLI::App& command);
CommandRun DefineView(CLI::App& command);
CommandRun DefineHelp(CLI::App& command);

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Command> table = {
      {"about", "print the effect's About text", DefineAbout},
      {"params", "print the controls as the host registered them", DefineParams},
      {"banner", "draw the Effect Controls panel with the banner into a PNG", DefineBanner},
      {"build", "run a whole session on a scene and write OUTDIR/project.json", DefineBuild},
      {"eval", "evaluate every expression of a dump or a built scene at one time or several",
       DefineEval},
      {"preview", "draw the rig as the default 3-D camera sees it, or a contact sheet",
       DefinePreview},
      {"view", "write the rig in 3-D as one HTML page to turn around and play in a browser",
       DefineView},
      {"help", "print the commands, or one command's arguments and options", DefineHelp},
  };
  return table;
}

}  // namespace chainrig::cli
