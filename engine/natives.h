// The functions the host's objects in runtime.js call: lookups, values and transforms over the
// evaluator. runtime.js receives them as one object and keeps it to itself; still, each checks
// what it is handed (ids that name nothing, wrong types) and throws a script error naming the
// problem rather than trusting its caller.
#pragma once

#include "engine/spidermonkey.h"

namespace chainrig::engine {

class Evaluator;

// An object holding the natives, in the current realm; nullptr when out of memory.
JSObject* NewNatives(JSContext* cx);

// The evaluation running now, if any, used something that answers differently on another call.
void NoteRunningVaries();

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

}  // namespace chainrig::engine
