// What the tool's commands share: exit statuses, the errors that end a command line, and the
// options of every command that runs the effect.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/call_recorder.h"

namespace CLI {
class App;
}

namespace chainrig::cli {

// Exit statuses, as documented in the help text and the README.
enum ExitStatus : int {
  kExitBuilt = 0,
  kExitRefused = 1,           // the effect declined with a message: a refused path, a host too old
  kExitHostError = 2,         // a command ended with a host error code
  kExitBadScene = 3,          // the scene was refused; nothing was written
  kExitUsage = 4,             // the command line or a file could not be used
  kExitExpressionFailed = 5,  // eval: an expression failed; the output is complete
};

// A command line the tool cannot run; the message names the option.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file or directory that cannot be read or written; the message names it.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the scene and dump formats are described, for the help texts.
inline constexpr const char* kFormatsDoc = "docs/formats.md";

struct SessionOptions {
  std::string effectPath;
  sim::FaultPlan faults;
};

// --effect, --fail-at, --fail-code, --fail-call and --withhold-suite, checked as they are read.
void AddSessionOptions(CLI::App& command, SessionOptions& options);
// Refuses an empty path, which names no file or directory (an empty -o would write into the
// current directory).
std::function<std::string(const std::string&)> NamesAPath();
// --clock SECONDS.
void AddClockOption(CLI::App& command, std::optional<long long>& clock);

}  // namespace chainrig::cli
