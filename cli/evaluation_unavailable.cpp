// The Windows tool is built without the expression engine and without a graphics library, so it
// can neither evaluate the rig nor draw it. Its `eval`, `preview` and `view` say so and that the
// Linux tool can, and the list of commands leaves them out.
#include <CLI/App.hpp>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"

namespace chainrig::cli {
namespace {

// `what` is not available, and `why`.
CommandRun Unavailable(CLI::App& command, const std::string& what, const std::string& why) {
  command.group("");       // hidden from the list of commands
  command.allow_extras();  // whatever follows, the answer is the same
  command.footer("Not available in the Windows tool: use the Linux tool.");
  return [name = command.get_name(), what, why] {
    throw ToolExit(kExitUsage, name + ": " + what + " not available in the Windows tool (" + why +
                                   "); use the Linux tool");
  };
}

}  // namespace

CommandRun DefineEval(CLI::App& command) {
  return Unavailable(command, "evaluation is", "it is built without the expression engine");
}

CommandRun DefinePreview(CLI::App& command) {
  return Unavailable(command, "pictures are",
                     "it is built without the expression engine and without a graphics library");
}

CommandRun DefineView(CLI::App& command) {
  return Unavailable(command, "the 3-D page is", "it is built without the expression engine");
}

}  // namespace chainrig::cli
