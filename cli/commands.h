// The tool's commands. Each command's file declares its arguments and options on the command's own
// part of the command line and returns what runs it; the table in command_table.cpp lists them,
// so a new command is one entry there and one file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace chainrig::cli {

// Runs the command with the values the command line gave. It returns when done (status 0) and
// throws ToolExit otherwise.
using CommandRun = std::function<void()>;

// The document a command reads, for the messages that say which command takes what.
enum class Reads { kNothing, kScene, kDumpOrScene };

struct Command {
  const char* name;
  const char* summary;  // one line, shown in the list of commands
  CommandRun (*define)(CLI::App& command);
  Reads reads;
};

const std::vector<Command>& Commands();

// Every command's name: "about, params, ...".
std::string CommandNames();

// The commands that read that kind of document, as words: "eval, preview and view".
std::string CommandsReading(Reads reads);

}  // namespace chainrig::cli
