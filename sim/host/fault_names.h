// The names a fault plan can use: every host function the substitute host counts, and every suite
// name and version it offers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chainrig::sim {

// Sorted, as kHostFunctions lists them.
const std::vector<std::string>& HostCallNames();
bool IsHostCall(const std::string& name);

// Name and version, in the order the basic suite lists them.
std::vector<std::pair<std::string, int32_t>> OfferedSuites();

}  // namespace chainrig::sim
