// How the engine's work on a text ends, said once for its rewrite, its compilation and its run:
// with a value, with a script error (the message its stream reports), or stopped (the whole
// evaluation ends, and only the outermost one reports why).
//
// Exceptions serve one job only: a failure deep under a native (a nested evaluation that was
// stopped, an engine call out of memory, an argument that names nothing) has to pass every
// evaluator frame between it and the native's boundary (Native in natives.cpp), which hands it to
// the engine as the native's false. Passing a result up through each of those frames would cost
// the evaluation's hot path; the frames hold their state in guards, so nothing on the way catches.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "engine/watchdog.h"

namespace chainrig::engine {

struct ScriptError {
  std::string message;
};

// The evaluation was stopped, for this reason.
struct Stopped {
  StopReason reason;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  // Implicit, so that a step returns whichever it has.
  Result(T value) : held_(std::move(value)) {}
  Result(ScriptError error) : held_(std::move(error)) {}
  Result(Stopped stop) : held_(stop) {}

  T* value() { return std::get_if<T>(&held_); }
  const T* value() const { return std::get_if<T>(&held_); }
  const ScriptError* error() const { return std::get_if<ScriptError>(&held_); }
  const Stopped* stopped() const { return std::get_if<Stopped>(&held_); }

  // A failure, carried on as the next step's result.
  template <typename U>
  Result<U> Failure() && {
    if (const Stopped* stop = stopped()) {
      return *stop;
    }
    return std::get<ScriptError>(std::move(held_));
  }

 private:
  std::variant<T, ScriptError, Stopped> held_;
};

// Thrown under a native when the engine already holds why it fails: its pending exception, or a
// stop, which leaves none so that nothing of the text's can catch it. The native returns false
// and adds nothing.
struct Unwind {};

}  // namespace chainrig::engine
