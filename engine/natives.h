// The functions the host's objects in runtime.js call, installed as the global $N: lookups,
// values and transforms over the evaluator.
#pragma once

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace engine {

class Evaluator;

void InstallNatives(duk_context* ctx);

// The natives serve this evaluator while the scope lasts.
class RunningScope {
 public:
  explicit RunningScope(Evaluator& evaluator);
  ~RunningScope();
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Evaluator* outer_;
};

}  // namespace engine
