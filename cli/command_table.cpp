/*
 * Holds the table of commands and words its names for messages. CommandNames and CommandsReading
 * both loop over Commands(), so a new entry reaches their text by itself, in table order. An entry
 * pairs a name with the function that declares its options and with the kind of document it reads,
 * which CommandsReading filters on.
 */
#include <CLI/App.hpp>

#include "cli/commands.h"

namespace chainrig::cli {

CommandRun DefineAbout(CLI::App& command);
CommandRun DefineParams(CLI::App& command);
CommandRun DefineBanner(CLI::App& command);
CommandRun DefineBuild(CLI::App& command);
// eval, preview and view are also defined in evaluation_unavailable.cpp, so a build links either
// that file or the real commands, not both.
CommandRun DefineEval(CLI::App& command);
CommandRun DefinePreview(CLI::App& command);
CommandRun DefineView(CLI::App& command);
CommandRun DefineHelp(CLI::App& command);

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Command> table = {
      {"about", "print the effect's About text", DefineAbout, Reads::kNothing},
      {"params", "print the controls as the host registered them", DefineParams, Reads::kNothing},
      {"banner", "draw the Effect Controls panel with the banner into a PNG", DefineBanner,
       Reads::kNothing},
      {"build", "run a whole session on a scene and write OUTDIR/project.json", DefineBuild,
       Reads::kScene},
      {"eval", "evaluate every expression of a dump or a built scene at one time or several",
       DefineEval, Reads::kDumpOrScene},
      {"preview", "draw the rig as the default 3-D camera sees it, or a contact sheet",
       DefinePreview, Reads::kDumpOrScene},
      {"view", "write the rig in 3-D as one HTML page to turn around and play in a browser",
       DefineView, Reads::kDumpOrScene},
      {"help", "print the commands, or one command's arguments and options", DefineHelp,
       Reads::kNothing},
  };
  return table;
}

std::string CommandNames() {
  std::string names;
  for (const Command& command : Commands()) {
    names += (names.empty() ? "" : ", ") + std::string(command.name);
  }
  return names;
}

std::string CommandsReading(Reads reads) {
  std::vector<std::string> names;
  for (const Command& command : Commands()) {
    if (command.reads == reads) {
      names.emplace_back(command.name);
    }
  }
  std::string words;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name takes no joiner, which also covers a lone name. Of three, i = 1 takes the
    // comma and i = 2, the last, takes "and"; no match leaves the text empty.
    words += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return words;
}

}  // namespace chainrig::cli
