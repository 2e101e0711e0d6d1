// The JavaScript side of the engine: one Duktape heap holding the parser, the rewrite, the host's
// objects and every compiled text.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "sim/project.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace engine {

class Evaluator;

struct RunRequest {
  double time;
  A_long layerUid;
  int handle;
  A_long compId;
  sim::ValueKind kind;  // what the stream holds; the result must be of that kind
  long steps;
};

// A value of the stream's kind, or the message of what went wrong.
using RunResult = std::variant<sim::Value, std::string>;

class Script {
 public:
  // Throws std::runtime_error when the embedded scripts cannot be loaded.
  explicit Script(Evaluator& evaluator);
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  RunResult Run(const std::string& text, const RunRequest& request);

 private:
  // A compiled text's function, kept reachable from the heap stash, or why it did not compile.
  using Compiled = std::variant<void*, std::string>;
  const Compiled& Compile(const std::string& text);

  Evaluator& evaluator_;
  duk_context* ctx_ = nullptr;
  void* run_ = nullptr;
  std::unordered_map<std::string, Compiled> compiled_;
};

}  // namespace engine
