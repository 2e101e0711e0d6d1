#include "sim/call_recorder.h"

#include <algorithm>

namespace sim {

A_Err CallRecorder::Enter(const char* name, const char* suite, int32_t version) {
  ++calls_;
  log_.emplace_back(name);
  suiteLog_.push_back(*suite == '\0' ? std::string() : suite + (":" + std::to_string(version)));
  const bool byCount = plan_.failAt != 0 && calls_ == plan_.failAt;
  const bool byName =
      std::find(plan_.failCalls.begin(), plan_.failCalls.end(), name) != plan_.failCalls.end();
  if (byCount || byName) {
    reached_ = true;
    return plan_.failCode;
  }
  return PF_Err_NONE;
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
