// The tool's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/call_recorder.h"

namespace chainrig::cli {

// Exit statuses, as documented in the help text.
enum ExitStatus : int {
  kExitBuilt = 0,
  kExitRefused = 1,           // the effect refused the path with a warning
  kExitHostError = 2,         // a command ended with a host error code
  kExitBadScene = 3,          // the scene was refused; nothing was written
  kExitUsage = 4,             // the command line or a file could not be used
  kExitExpressionFailed = 5,  // eval: an expression failed; the output is complete
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// preview --frames A:B:N: N times from A to B, both included.
struct FrameSpan {
  double from = 0, to = 0;
  int count = 1;
};

struct Options {
  std::string command;  // about, params, banner, build, eval, preview, help
  std::string effectPath;
  std::string scenePath;
  std::string outDir;
  std::string outPath;  // banner, preview: the PNG to write
  std::optional<long long> clock;
  double time = 0.0;  // eval, preview: composition time
  bool timeGiven = false;
  std::optional<std::string> comp;          // eval, preview: the composition to look at
  bool json = false;                        // eval: the evaluation document
  std::optional<std::pair<int, int>> size;  // preview: the picture's width and height
  std::optional<FrameSpan> frames;          // preview: a contact sheet
  sim::FaultPlan faults;
};

// Throws UsageError naming the problem.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kHelpText;

}  // namespace chainrig::cli
