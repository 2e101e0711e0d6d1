// Acquires host suites by name and version on first use and releases every one of them when the
// handler that made it ends, also when an error code is thrown through it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host_error.h"
#include "host/pf_types.h"

namespace chainrig {

class SuiteHandler {
 public:
  explicit SuiteHandler(SPBasicSuite* basic) : basic_(basic) {}
  ~SuiteHandler();
  SuiteHandler(const SuiteHandler&) = delete;
  SuiteHandler& operator=(const SuiteHandler&) = delete;

  // Throws HostError{PF_Err_BAD_CALLBACK_PARAM} when the host cannot supply the suite.
  template <class Suite>
  const Suite& Get(int32_t version) {
    return *static_cast<const Suite*>(Acquire(Suite::kName, version));
  }

  // Null when the host cannot supply the suite, for a command that tells the user so itself.
  template <class Suite>
  const Suite* TryGet(int32_t version) {
    return static_cast<const Suite*>(TryAcquire(Suite::kName, version));
  }

 private:
  struct Held {
    const char* name;
    int32_t version;
    const void* suite;
  };

  const void* Acquire(const char* name, int32_t version);
  const void* TryAcquire(const char* name, int32_t version);

  SPBasicSuite* basic_;
  std::vector<Held> held_;
};

}  // namespace chainrig
