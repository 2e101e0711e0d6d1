#include "sim/host/fault_names.h"

#include <algorithm>

namespace sim {

const std::vector<std::string>& HostCallNames() {
  static const std::vector<std::string> names = {
#include "host_call_names.inc"
  };
  return names;
}

bool IsHostCall(const std::string& name) {
  const std::vector<std::string>& names = HostCallNames();
  return std::binary_search(names.begin(), names.end(), name);
}

}  // namespace sim
