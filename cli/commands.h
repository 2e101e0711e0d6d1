// The tool's commands. Each command's file declares its arguments and options on the command's own
// part of the command line and returns what runs it; the table in command_table.cpp lists them,
// so a new command is one entry there and one file.
#pragma once

#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace chainrig::cli {

// Runs the command with the values the command line gave. It returns when done (status 0) and
// throws ToolExit otherwise.
using CommandRun = std::function<void()>;

struct Command {
  const char* name;
  const char* summary;  // one line, shown in the list of commands
  CommandRun (*define)(CLI::App& command);
};

const std::vector<Command>& Commands();

}  // namespace chainrig::cli
