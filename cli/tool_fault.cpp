/*
 * Keeps the activity an exception unwound and words the tool's fault message from it. Doing guards
 * write to one string shared by the whole process, and ToolFault reads it once the exception is
 * caught. The first activity recorded stays, since nothing clears it.
 */
#include "cli/tool_fault.h"

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

namespace chainrig::cli {
namespace {

// The innermost activity that a fault unwound, once one has.
std::string& FaultActivity() {
  static std::string activity;
  return activity;
}

}  // namespace

// The count taken here lets a guard made during another exception's unwinding, with 1 in flight,
// record only when a second one passes through it.
Doing::Doing(std::string what) : what_(std::move(what)), unwinding_(std::uncaught_exceptions()) {
  const char* planted = std::getenv("CHAINRIG_TOOL_FAULT");
  // A prefix test: "reading" matches "reading the scene x.json". An empty variable plants nothing.
  if (planted != nullptr && *planted != '\0' && what_.rfind(planted, 0) == 0) {
    // Thrown from the constructor, so the destructor that keeps the activity will not run.
    FaultActivity() = what_;
    throw std::logic_error("a fault planted by CHAINRIG_TOOL_FAULT");
  }
}

Doing::~Doing() {
  // Inner guards are destroyed first, so the outer ones find the string filled and leave it.
  if (std::uncaught_exceptions() > unwinding_ && FaultActivity().empty()) {
    FaultActivity() = what_;
  }
}

ToolExit ToolFault(const std::string& running, const std::exception* fault) {
  const std::string& activity = FaultActivity();
  const std::string doing = activity.empty() ? "running " + running : activity + " in " + running;
  const std::string what = fault == nullptr ? "an exception of no known kind" : fault->what();
  // The cast of a null `fault` gives null, so an unknown exception takes the general message
  // below.
  if (dynamic_cast<const std::bad_alloc*>(fault) != nullptr) {
    return ToolExit(kExitToolFault,
                    "a fault in the tool: it ran out of memory while " + doing +
                        "\nWhere the machine had memory to spare, this is a fault in chainrig, "
                        "not in its input: please report it, with the command line and its files.");
  }
  return ToolExit(
      kExitToolFault,
      "a fault in the tool while " + doing + ": " + what +
          "\nThis is a fault in chainrig, not in the scene, dump or command line it was "
          "given: please report it, with the command line and its files.");
}

}  // namespace chainrig::cli
