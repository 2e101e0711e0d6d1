// A fault of the tool's own: an exception no input could have caused (a bug, or no memory left).
// It ends the command with its own status and a message that says it is the tool's, what the tool
// was doing and that it should be reported, so that it is never taken for a fault of the user's.
#pragma once

#include <exception>
#include <string>

#include "cli/exit_status.h"

namespace chainrig::cli {

// What the tool is doing while this lives ("reading the scene x.json"), for the message of a fault.
// The innermost activity that a fault leaves is kept as the stack unwinds, since by the time main
// catches the exception every guard is gone.
class Doing {
 public:
  // Testing seam: where CHAINRIG_TOOL_FAULT is set and the activity begins with it, a fault is
  // planted here, as a bug would throw one, so that a test can see how the tool tells it.
  explicit Doing(std::string what);
  ~Doing();
  Doing(const Doing&) = delete;
  Doing& operator=(const Doing&) = delete;

 private:
  std::string what_;
  int unwinding_;  // exceptions already in flight when this began
};

// The end of a command that met a fault: status kExitToolFault; the message names the activity the
// fault left, what the tool was running ("`chainrig build`") and what the exception says (nullptr
// for one that is no std::exception).
ToolExit ToolFault(const std::string& running, const std::exception* fault);

}  // namespace chainrig::cli
