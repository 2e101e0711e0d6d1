// Counts and logs every counted host call of a session, decides which of them fail on purpose, and
// keeps the first call of each command that returned an error, with what the host knows of why.
// The log takes 16 bytes a call (a large rig makes millions), and can be left off.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/pf_types.h"

namespace chainrig::sim {

struct FaultPlan {
  long failAt = 0;  // 1-based counted host call to fail; 0 = none
  A_Err failCode = PF_Err_INTERNAL_STRUCT_DAMAGED;
  std::vector<std::string> failCalls;  // every call of these function names fails (with failCode)
  std::vector<std::pair<std::string, int32_t>> withheldSuites;  // name, version
};

// A host call that returned an error.
struct CallFailure {
  std::string call;  // the host function's name
  A_Err code = PF_Err_NONE;
  std::string why;        // what the host knows of the reason; may be empty
  bool injected = false;  // failed on purpose by the fault plan
};

// "AEGP_GetNewLayerStream returned 516", with the reason or "(injected)" where known.
std::string Describe(const CallFailure& failure);

class CallRecorder {
 public:
  // Records the call, with the suite and version it came through ("" and 0 for none), and
  // returns the injected error for it, or PF_Err_NONE. The name must outlive the recorder, as the
  // literal each host function passes does; the suite's name is copied.
  A_Err Enter(const char* name, const char* suite = "", int32_t version = 0);
  // Why the call entered last is failing, in the host's words.
  void Explain(std::string why);
  // The result of the call entered last.
  void Returned(A_Err code);
  // A new command: the failure of the last one is forgotten.
  void BeginCommand();

  void SetPlan(FaultPlan plan);
  bool Withheld(const char* name, int32_t version) const;

  // Whether calls from now on are logged; they are unless turned off. Counting, faults and the
  // first failure do not depend on it.
  void KeepLog(bool keep) { keepLog_ = keep; }
  // Told the name of each call as it enters, such as to show a long command's progress.
  void Observe(std::function<void(const char* name)> observer) { observer_ = std::move(observer); }
  bool KeepsLog() const { return keepLog_; }

  long Calls() const { return calls_; }
  bool FaultReached() const { return reached_; }
  // The name of every call logged, in order.
  const std::vector<std::string>& Log() const;
  // The first call since BeginCommand that returned an error.
  const std::optional<CallFailure>& FirstFailure() const { return firstFailure_; }
  // For each call of Log(): "NAME:VERSION" of its suite, or "" for a call of no suite.
  const std::vector<std::string>& SuiteLog() const;

 private:
  struct Entry {
    const char* name;
    std::uint32_t suite;  // into suites_
  };
  std::uint32_t SuiteIndex(const char* suite, int32_t version);

  FaultPlan plan_;
  long calls_ = 0;
  bool reached_ = false;
  bool keepLog_ = true;
  std::function<void(const char*)> observer_;
  std::vector<Entry> entries_;
  std::vector<std::string> suites_;  // "NAME:VERSION" or "", each once
  // By suite name: each version's index into suites_.
  std::map<std::string, std::vector<std::pair<int32_t, std::uint32_t>>, std::less<>> suiteIndex_;
  std::string lastSuite_;  // the suite of the call logged before, its version and index
  int32_t lastVersion_ = 0;
  std::uint32_t lastSuiteIndex_ = 0;
  const char* entered_ = nullptr;  // the call entered last
  bool injected_ = false;          // of the call entered last
  std::string why_;                // of the call entered last
  std::optional<CallFailure> firstFailure_;
  // Log() and SuiteLog() as texts, made from entries_ when asked for.
  mutable std::vector<std::string> names_;
  mutable std::vector<std::string> suiteNames_;
};

}  // namespace chainrig::sim
