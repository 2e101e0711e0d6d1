/*
 * Follows a cycle found by the walk once round to pick its lowest index.
 */
#include "sim/model/parent_chains.h"

#include <algorithm>

namespace chainrig::sim {

std::optional<std::size_t> LayerInParentCycle(const std::vector<std::size_t>& parents) {
  const std::optional<std::size_t> closing = WalkParentChains(
      parents.size(), [&](std::size_t i) { return parents[i]; },
      [](const std::vector<std::size_t>& /*chain*/, std::size_t /*end*/) {});
  if (!closing) {
    return std::nullopt;
  }
  std::size_t lowest = *closing;
  // With parents {2, 0, 1} closing is 1; up takes 0, then 2, giving 0.
  for (std::size_t up = parents[*closing]; up != *closing; up = parents[up]) {
    lowest = std::min(lowest, up);
  }
  return lowest;
}

}  // namespace chainrig::sim
