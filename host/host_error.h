// A host error code on its way up to the entry point, the one place that turns it back into a
// result. A type of its own, so that no stray integer thrown elsewhere passes for a host code.
#pragma once

#include "host/pf_types.h"

namespace chainrig {

struct HostError {
  PF_Err code;
};

}  // namespace chainrig
