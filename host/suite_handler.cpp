#include "host/suite_handler.h"

#include <cstring>

namespace chainrig {

SuiteHandler::~SuiteHandler() {
  // Release errors are not actionable here; the suites are gone for us either way.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    basic_->ReleaseSuite(it->name, it->version);
  }
}

const void* SuiteHandler::Acquire(const char* name, int32_t version) {
  const void* suite = TryAcquire(name, version);
  if (suite == nullptr) {
    throw HostError{PF_Err_BAD_CALLBACK_PARAM};
  }
  return suite;
}

const void* SuiteHandler::TryAcquire(const char* name, int32_t version) {
  for (const Held& held : held_) {
    if (held.version == version && std::strcmp(held.name, name) == 0) {
      return held.suite;
    }
  }
  if (basic_ == nullptr) {
    return nullptr;
  }
  held_.reserve(held_.size() + 1);  // may throw before anything is acquired, never after
  const void* suite = nullptr;
  if (basic_->AcquireSuite(name, version, &suite) != PF_Err_NONE || suite == nullptr) {
    return nullptr;
  }
  held_.push_back({name, version, suite});
  return suite;
}

}  // namespace chainrig
