// Sets an environment variable for one test and restores it afterwards; the only place the
// builder tests touch the platform.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace chainrig {

inline void SetVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

inline void ReloadTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// std::nullopt removes the variable. A TZ change takes effect at once.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
      saved_ = old;
    }
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(saved_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    SetVariable(name_, value);
    if (name_ == "TZ") {
      ReloadTimeZone();
    }
  }

  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace chainrig
