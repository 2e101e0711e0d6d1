// The command line: one part per command of the table, each with its own help.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chainrig/effect_identity.h"
#include "cli/commands.h"
#include "cli/help_format.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/standard_output.h"
#include "cli/tool_fault.h"
#include "cli/unknown_words.h"
#include "sim/host/library_loader.h"

namespace {

using namespace chainrig::cli;

// The one place a command's end is told: its message, once, and its status.
int Exit(const ToolExit& exit) {
  const std::string message = exit.what();
  if (!message.empty()) {
    std::cerr << "chainrig: " << PrintableLines(message) << "\n";
  }
  if (exit.pointToHelp()) {
    std::cerr << "Run 'chainrig help' for the commands, 'chainrig help COMMAND' for one of them.\n";
  }
  return exit.status();
}

int Usage(const std::string& problem) {
  return Exit(UsageError(problem));
}

// The first unknown option of the command chosen, else of the tool.
std::optional<std::string> UnknownOptionOf(const CLI::App& tool,
                                           const std::vector<std::string>& words) {
  for (const CLI::App* command : tool.get_subcommands()) {
    if (auto unknown = UnknownOption(*command, words)) {
      return unknown;
    }
  }
  return UnknownOption(tool, words);
}

int Run(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  CLI::App tool(
      std::string("Runs the ") + chainrig::kEffectName + " effect inside the substitute host.",
      "chainrig");
  tool.set_version_flag("--version", std::string("chainrig ") + chainrig::kEffectVersionText);
  // The same command line on every platform: on Windows, /PATH stays a path.
  tool.allow_windows_style_options(false);
  tool.footer(StatusHelp() + "Scene and dump formats: " + kFormatsDoc + "\n");
  tool.formatter(std::make_shared<HelpFormatter>());  // before the commands, which share it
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
    // An unknown option is told first, before what it may have caused (an argument missing, a
    // value left over).
    return Usage(UnknownOptionOf(tool, words).value_or(e.what()));
  } catch (const ToolExit& e) {
    return Exit(e);
  } catch (const std::exception& e) {
    return Exit(ToolFault("the command line's reader", &e));
  } catch (...) {
    return Exit(ToolFault("the command line's reader", nullptr));
  }
  // A word before the command that the tool does not know is told, also when a command follows.
  if (const std::vector<std::string> rest = tool.remaining(); !rest.empty()) {
    return Usage(UnknownOptionOf(tool, words).value_or(UnknownCommand(rest.front())));
  }
  const std::vector<CLI::App*> chosen = tool.get_subcommands();
  if (chosen.empty()) {
    return Usage("no command given (commands: " + CommandNames() + ")");
  }
  const std::string running = "`chainrig " + chosen.front()->get_name() + "`";
  try {
    runs.at(chosen.front())();
    return kExitBuilt;
  } catch (const ToolExit& e) {
    return Exit(e);
  } catch (const chainrig::sim::LibraryError& e) {
    return Exit(FileError(e.what()));  // --effect named a file that is no effect library
  } catch (const std::exception& e) {
    // Every fault of the input or the system is a ToolExit; anything else is the tool's own.
    return Exit(ToolFault(running, &e));
  } catch (...) {
    return Exit(ToolFault(running, nullptr));
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardOutputReasons();
  return FlushedStatus(Run(argc, argv));
}
