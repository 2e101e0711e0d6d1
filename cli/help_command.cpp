// chainrig help [COMMAND]: the same texts as --help, for the tool or for one command.
#include <CLI/App.hpp>
#include <CLI/Formatter.hpp>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/unknown_words.h"

namespace chainrig::cli {

CommandRun DefineHelp(CLI::App& command) {
  auto topic = std::make_shared<std::string>();
  command.add_option("COMMAND", *topic, "the command to describe")->type_name("");
  command.footer(StatusHelp({kExitBuilt, kExitUsage}));
  return [&command, topic] {
    // App::help() would describe the command chosen on this command line, help itself.
    CLI::App& tool = *command.get_parent();
    if (topic->empty()) {
      std::cout << tool.get_formatter()->make_help(&tool, tool.get_name(),
                                                   CLI::AppFormatMode::Normal);
      return;
    }
    for (CLI::App* other : tool.get_subcommands({})) {
      if (other->get_name() == *topic) {
        std::cout << other->get_formatter()->make_help(other, tool.get_name() + " " + *topic,
                                                       CLI::AppFormatMode::Normal);
        return;
      }
    }
    throw UsageError("help: " + UnknownCommand(*topic));
  };
}

}  // namespace chainrig::cli
