// A request the project cannot honour; the suites return its code, the scene loader its text.
#pragma once

#include <stdexcept>
#include <string>

#include "host/aegp_types.h"

namespace chainrig::sim {

class ProjectError : public std::runtime_error {
 public:
  ProjectError(A_Err code, const std::string& what) : std::runtime_error(what), code_(code) {}
  A_Err code() const { return code_; }

 private:
  A_Err code_;
};

}  // namespace chainrig::sim
