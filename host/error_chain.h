// The one idiom for chaining host calls: each call runs only while no earlier call failed, and the
// first error is the result. Releases always run and report only when nothing failed before.
#pragma once

#include <utility>

#include "host/pf_types.h"

namespace chainrig {

class ErrorChain {
 public:
  ErrorChain() = default;
  explicit ErrorChain(PF_Err first) : err_(first) {}

  template <class Fn, class... Args>
  ErrorChain& Call(Fn fn, Args&&... args) {
    if (err_ == PF_Err_NONE) {
      err_ = fn(std::forward<Args>(args)...);
    }
    return *this;
  }

  template <class Fn, class... Args>
  void Release(Fn fn, Args&&... args) {
    Note(fn(std::forward<Args>(args)...));
  }

  // Records err for a step that cannot go on: a value it needs is missing (a text too long for
  // its buffer, a frame rate no ratio carries). Returns whether the step may go on.
  bool Require(bool held, PF_Err err) {
    if (!held) {
      Note(err);
    }
    return Ok();
  }

  // Records a code the chain did not call for itself: a release, or a code already in hand.
  void Note(PF_Err err) {
    if (err_ == PF_Err_NONE) {
      err_ = err;
    }
  }

  bool Ok() const { return err_ == PF_Err_NONE; }
  PF_Err Result() const { return err_; }

 private:
  PF_Err err_ = PF_Err_NONE;
};

}  // namespace chainrig
