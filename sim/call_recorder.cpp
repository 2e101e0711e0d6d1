/*
 * Numbers and logs host calls, fails the planned ones and keeps the first failure of a command.
 * For a call, Enter comes first, then Explain if there is a reason, then Returned; Enter clears
 * the reason, so an old one cannot attach to a later call. BeginCommand forgets the failure but
 * not the logs or the count.
 */
#include "sim/call_recorder.h"

#include <algorithm>

namespace sim {

std::string Describe(const CallFailure& failure) {
  std::string text = failure.call + " returned " + std::to_string(failure.code);
  if (failure.injected) {
    return text + " (injected)";
  }
  return failure.why.empty() ? text : text + ": " + failure.why;
}

A_Err CallRecorder::Enter(const char* name, const char* suite, int32_t version) {
  ++calls_;
  log_.emplace_back(name);
  suiteLog_.push_back(*suite == '\0' ? std::string() : suite + (":" + std::to_string(version)));
  why_.clear();
  // SetPlan leaves calls_ running, so failAt counts from the recorder's first call: after two
  // calls, 3 fails the next one.
  const bool byCount = plan_.failAt != 0 && calls_ == plan_.failAt;
  const bool byName =
      std::find(plan_.failCalls.begin(), plan_.failCalls.end(), name) != plan_.failCalls.end();
  injected_ = byCount || byName;
  if (injected_) {
    reached_ = true;
    return plan_.failCode;
  }
  return PF_Err_NONE;
}

void CallRecorder::Explain(std::string why) {
  why_ = std::move(why);
}

void CallRecorder::Returned(A_Err code) {
  if (code != PF_Err_NONE && !firstFailure_ && !log_.empty()) {
    firstFailure_ = CallFailure{log_.back(), code, injected_ ? std::string() : why_, injected_};
  }
}

void CallRecorder::BeginCommand() {
  firstFailure_.reset();
}

void CallRecorder::SetPlan(FaultPlan plan) {
  plan_ = std::move(plan);
  reached_ = false;
}

bool CallRecorder::Withheld(const char* name, int32_t version) const {
  return std::any_of(plan_.withheldSuites.begin(), plan_.withheldSuites.end(),
                     [&](const auto& s) { return s.second == version && s.first == name; });
}

}  // namespace sim
