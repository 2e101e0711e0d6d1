// Counts and logs every counted host call of a session and decides which of them fail on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/pf_types.h"

namespace sim {

struct FaultPlan {
  long failAt = 0;  // 1-based counted host call to fail; 0 = none
  A_Err failCode = PF_Err_INTERNAL_STRUCT_DAMAGED;
  std::vector<std::string> failCalls;  // every call of these function names fails (with failCode)
  std::vector<std::pair<std::string, int32_t>> withheldSuites;  // name, version
};

class CallRecorder {
 public:
  // Records the call, with the suite and version it came through ("" and 0 for none), and
  // returns the injected error for it, or PF_Err_NONE.
  A_Err Enter(const char* name, const char* suite = "", int32_t version = 0);

  void SetPlan(FaultPlan plan);
  bool Withheld(const char* name, int32_t version) const;

  long Calls() const { return calls_; }
  bool FaultReached() const { return reached_; }
  const std::vector<std::string>& Log() const { return log_; }
  // For each call of Log(): "NAME:VERSION" of its suite, or "" for a call of no suite.
  const std::vector<std::string>& SuiteLog() const { return suiteLog_; }

 private:
  FaultPlan plan_;
  long calls_ = 0;
  bool reached_ = false;
  std::vector<std::string> log_;
  std::vector<std::string> suiteLog_;
};

}  // namespace sim
