/*
 * Copies the compile-time list of host functions into strings once, on first use, and checks names
 * against that list.
 */
#include "sim/host/fault_names.h"

#include "sim/host/host_functions.h"

namespace chainrig::sim {

const std::vector<std::string>& HostCallNames() {
  static const std::vector<std::string> names(kHostFunctions.begin(), kHostFunctions.end());
  return names;
}

bool IsHostCall(const std::string& name) {
  return IsHostFunction(name);
}

}  // namespace chainrig::sim
