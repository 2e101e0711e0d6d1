// How a command ends: the exit statuses and what each means, and the one exception that carries a
// status out of a command to main, which prints its message once and exits with it.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace chainrig::cli {

enum ExitStatus : int {
  kExitBuilt = 0,
  kExitRefused = 1,           // the effect declined with a message: a refused path, a host too old
  kExitHostError = 2,         // a command ended with a host error code
  kExitBadScene = 3,          // the scene was refused; nothing was written
  kExitUsage = 4,             // the command line or a file could not be used
  kExitExpressionFailed = 5,  // eval, preview: an expression failed; the output is complete
  kExitToolFault = 6,         // a fault of the tool's own (a bug): no input could have caused it
};

// What a status means, in one line: the help texts list these and the README's table begins each
// row with them.
const char* StatusMeaning(ExitStatus status);

// "Exit status:" and a line per status, for a command's help; the status of a fault of the tool
// ends every list, since any command can meet one.
std::string StatusHelp(std::initializer_list<ExitStatus> statuses);
// Every status, for the tool's own help.
std::string StatusHelp();

// A command that ends other than done. main prints "chainrig: MESSAGE" (nothing when it is empty,
// when what the user needs was printed already) and exits with the status.
class ToolExit : public std::runtime_error {
 public:
  ToolExit(ExitStatus status, const std::string& message, bool pointToHelp = false)
      : std::runtime_error(message), status_(status), pointToHelp_(pointToHelp) {}
  ExitStatus status() const { return status_; }
  // A command line the tool cannot run: the message is followed by where the help is.
  bool pointToHelp() const { return pointToHelp_; }

 private:
  ExitStatus status_;
  bool pointToHelp_;
};

// A command line the tool cannot run; the message names the option.
class UsageError : public ToolExit {
 public:
  explicit UsageError(const std::string& message) : ToolExit(kExitUsage, message, true) {}
};

// A file or directory that cannot be read or written; the message names it.
class FileError : public ToolExit {
 public:
  explicit FileError(const std::string& message) : ToolExit(kExitUsage, message) {}
};

}  // namespace chainrig::cli
