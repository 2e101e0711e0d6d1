// What the tool's commands share: the options of every command that runs the effect.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "sim/host/call_recorder.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace chainrig::cli {

// Where the scene and dump formats are described, for the help texts.
inline constexpr const char* kFormatsDoc = "docs/formats.md";

// The one rule for every output, for the help of each option that names one: the file the user
// names is written whole or not at all, and replaces what is there (as a compiler's -o does).
inline constexpr const char* kOutputRule =
    "its missing folders are made, and a file already there is replaced";

struct SessionOptions {
  std::string effectPath;
  sim::FaultPlan faults;
};

// --effect, --fail-at, --fail-code, --fail-call and --withhold-suite, checked as they are read;
// returns them, in that order.
std::vector<const CLI::Option*> AddSessionOptions(CLI::App& command, SessionOptions& options);
// Refuses an empty path, which names no file or directory (an empty -o would write into the
// current directory).
std::function<std::string(const std::string&)> NamesAPath();
// --clock SECONDS; returns it.
const CLI::Option* AddClockOption(CLI::App& command, std::optional<long long>& clock);

}  // namespace chainrig::cli
