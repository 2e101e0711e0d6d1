// The command line: one part per command of the table, each with its own help.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "chainrig/effect_identity.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/standard_output.h"

namespace {

using namespace chainrig::cli;

std::string CommandNames() {
  std::string names;
  for (const Command& command : Commands()) {
    names += (names.empty() ? "" : ", ") + std::string(command.name);
  }
  return names;
}

int Usage(const std::string& problem) {
  std::cerr << "chainrig: " << PrintableLines(problem) << "\n"
            << "Run 'chainrig help' for the commands, 'chainrig help COMMAND' for one of them.\n";
  return kExitUsage;
}

int Run(int argc, char** argv) {
  CLI::App tool(
      std::string("Runs the ") + chainrig::kEffectName + " effect inside the substitute host.",
      "chainrig");
  tool.set_version_flag("--version", std::string("chainrig ") + chainrig::kEffectVersionText);
  // The same command line on every platform: on Windows, /PATH stays a path.
  tool.allow_windows_style_options(false);
  tool.footer(
      std::string("Exit status: 0 done (build, eval or preview of a scene: the rig built); 1 the\n"
                  "effect declined with a message (a refused path, a host older than 13.1); 2 a\n"
                  "host error; 3 a bad scene (nothing written); 4 a bad command line or file;\n"
                  "5 eval: an expression failed.\n"
                  "Scene and dump formats: ") +
      kFormatsDoc + "\n");
  tool.get_formatter()->label("SUBCOMMAND", "COMMAND");
  tool.get_formatter()->label("Positionals", "Arguments");
  std::map<const CLI::App*, CommandRun> runs;
  for (const Command& command : Commands()) {
    CLI::App* part = tool.add_subcommand(command.name, command.summary);
    part->group("Commands");
    runs[part] = command.define(*part);
  }
  tool.require_subcommand(0, 1);
  tool.allow_extras();  // a word that names no command is told below in our words

  try {
    tool.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return tool.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return tool.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  } catch (const UsageError& e) {
    return Usage(e.what());
  }
  const std::vector<CLI::App*> chosen = tool.get_subcommands();
  if (chosen.empty()) {
    const std::vector<std::string> rest = tool.remaining();
    if (rest.empty()) {
      return Usage("no command given (commands: " + CommandNames() + ")");
    }
    if (!rest.front().empty() && rest.front()[0] == '-') {
      return Usage("unknown option " + rest.front());
    }
    return Usage("unknown command " + rest.front() + " (commands: " + CommandNames() + ")");
  }
  try {
    return runs.at(chosen.front())();
  } catch (const UsageError& e) {
    return Usage(e.what());
  } catch (const std::exception& e) {
    std::cerr << "chainrig: " << Printable(e.what()) << "\n";
    return kExitUsage;
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardOutputReasons();
  return FlushedStatus(Run(argc, argv));
}
