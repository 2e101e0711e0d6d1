/*
 * Follows each host call from Enter, which counts it, logs it and decides whether it must fail, to
 * Returned, which keeps the first error since BeginCommand. Explain belongs between the two,
 * because Enter clears the reason. Log entries hold a name pointer and a suite index; the text
 * lists are made from them on request.
 */
#include "sim/host/call_recorder.h"

#include <algorithm>
#include <string_view>

namespace chainrig::sim {

std::string Describe(const CallFailure& failure) {
  std::string text = failure.call + " returned " + std::to_string(failure.code);
  if (failure.injected) {
    return text + " (injected)";
  }
  return failure.why.empty() ? text : text + ": " + failure.why;
}

std::uint32_t CallRecorder::SuiteIndex(const char* suite, int32_t version) {
  // A run of calls through one suite skips the map lookup. The test for an empty list matters at
  // the start, when the initial "" and 0 would match a call of no suite and return an index that
  // does not exist yet.
  if (!suites_.empty() && lastVersion_ == version && lastSuite_ == suite) {
    return lastSuiteIndex_;
  }
  auto named = suiteIndex_.find(std::string_view(suite));
  if (named == suiteIndex_.end()) {
    named = suiteIndex_.emplace(suite, std::vector<std::pair<int32_t, std::uint32_t>>()).first;
  }
  auto known = std::find_if(named->second.begin(), named->second.end(),
                            [&](const auto& entry) { return entry.first == version; });
  if (known == named->second.end()) {
    suites_.push_back(*suite == '\0' ? std::string() : suite + (":" + std::to_string(version)));
    named->second.emplace_back(version, static_cast<std::uint32_t>(suites_.size() - 1));
    known = named->second.end() - 1;
  }
  lastSuite_.assign(suite);
  lastVersion_ = version;
  lastSuiteIndex_ = known->second;
  return lastSuiteIndex_;
}

A_Err CallRecorder::Enter(const char* name, const char* suite, int32_t version) {
  ++calls_;
  entered_ = name;
  if (observer_) {
    observer_(name);
  }
  if (keepLog_) {
    entries_.push_back({name, SuiteIndex(suite, version)});
  }
  why_.clear();
  // The count has already gone up, so a failAt of 1 hits the first call. SetPlan does not reset
  // the count, so failAt is counted from the recorder's first call, not from the new plan.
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
  // Later errors of the same command do not replace the first one.
  if (code != PF_Err_NONE && !firstFailure_ && entered_ != nullptr) {
    firstFailure_ = CallFailure{entered_, code, injected_ ? std::string() : why_, injected_};
  }
}

const std::vector<std::string>& CallRecorder::Log() const {
  // Only entries added since the last request are converted, so asking repeatedly does not rebuild
  // the list.
  for (std::size_t i = names_.size(); i < entries_.size(); ++i) {
    names_.emplace_back(entries_[i].name);
  }
  return names_;
}

const std::vector<std::string>& CallRecorder::SuiteLog() const {
  for (std::size_t i = suiteNames_.size(); i < entries_.size(); ++i) {
    suiteNames_.push_back(suites_[entries_[i].suite]);
  }
  return suiteNames_;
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

}  // namespace chainrig::sim
