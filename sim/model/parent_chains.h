// Chains of parents given by index, as a scene or a dump gives layers their parents and folders
// the folders that hold them: walked for a cycle, which the host refuses, and in an order that
// reaches each parent before what it holds.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace chainrig::sim {

inline constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

// Walks the chains of parents of members 0 to count - 1, parentOf(i) telling i's parent (an index
// below count, or kNoParent): up from each member not yet reached until its chain ends, at no
// parent or at a member of a chain walked before, or comes back to a member of its own. Each
// member is reached once, so the walk takes time in proportion to the members and no deeper stack
// for a long chain. ended(chain, end) is told each chain that ends, from the member it was walked
// from up; end is its last member's parent (kNoParent or a member of an earlier chain). Stops at
// the first cycle and returns the member whose parent closes it; nullopt when there is none.
template <class ParentOf, class Ended>
std::optional<std::size_t> WalkParentChains(std::size_t count, ParentOf&& parentOf, Ended&& ended) {
  enum class Seen { kNot, kOnChain, kEnds };
  std::vector<Seen> seen(count, Seen::kNot);
  std::vector<std::size_t> chain;
  for (std::size_t first = 0; first < count; ++first) {
    if (seen[first] != Seen::kNot) {
      continue;
    }
    std::size_t at = first;
    while (at != kNoParent && seen[at] == Seen::kNot) {
      seen[at] = Seen::kOnChain;
      chain.push_back(at);
      at = parentOf(at);
    }
    if (at != kNoParent && seen[at] == Seen::kOnChain) {
      return chain.back();
    }
    ended(static_cast<const std::vector<std::size_t>&>(chain), at);
    for (const std::size_t done : chain) {
      seen[done] = Seen::kEnds;
    }
    chain.clear();
  }
  return std::nullopt;
}

// Of members whose parents are given by index (kNoParent for none), one whose chain of parents
// comes back to it, the lowest of its cycle; nullopt when there is no cycle.
std::optional<std::size_t> LayerInParentCycle(const std::vector<std::size_t>& parents);

}  // namespace chainrig::sim
