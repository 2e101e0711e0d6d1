/*
 * Turns exit statuses into the text that help shows. StatusMeaning gives the line for one status,
 * and both StatusHelp forms build their lists from it, so a changed wording reaches every help
 * text at once.
 */
#include "cli/exit_status.h"

namespace chainrig::cli {

const char* StatusMeaning(ExitStatus status) {
  switch (status) {
    case kExitBuilt:
      return "done; for build, and eval, preview or view of a scene: the rig was built";
    case kExitRefused:
      return "the effect declined with a message (a refused path, a host older than 13.1)";
    case kExitHostError:
      return "a host error: the command, its code and the host call that failed are named";
    case kExitBadScene:
      return "a bad scene (or, for eval, preview and view, a bad dump): the field is named";
    case kExitUsage:
      return "a bad command line or file, or an output that cannot be written";
    case kExitExpressionFailed:
      return "eval, preview, view: an expression failed; the output is complete";
    case kExitToolFault:
      return "a fault in the tool itself, not in its input: what it was doing is named; please "
             "report it";
  }
  // Reached only by a value that is none of the cases above.
  return "";
}

// Lines follow the caller's order. kExitToolFault is appended at the end, so callers leave it out
// or it would appear twice: {kExitBuilt, kExitUsage} lists 0, 4 and 6.
std::string StatusHelp(std::initializer_list<ExitStatus> statuses) {
  std::string text = "Exit status:\n";
  for (const ExitStatus status : statuses) {
    text += "  " + std::to_string(static_cast<int>(status)) + "  " + StatusMeaning(status) + "\n";
  }
  return text + "  " + std::to_string(static_cast<int>(kExitToolFault)) + "  " +
         StatusMeaning(kExitToolFault) + "\n";
}

std::string StatusHelp() {
  return StatusHelp(
      {kExitBuilt, kExitRefused, kExitHostError, kExitBadScene, kExitUsage, kExitExpressionFailed});
}

}  // namespace chainrig::cli
