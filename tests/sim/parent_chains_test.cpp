// Chains of parents by index, as layers and folders are given them: cycles found, chains handed
// over parents last, each member reached once.
#include "sim/model/parent_chains.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace chainrig {
namespace {

TEST(ParentChains, FindALayerInACycleOfParents) {
  constexpr std::size_t kNone = sim::kNoParent;
  const struct {
    std::vector<std::size_t> parents;
    std::optional<std::size_t> inCycle;
  } cases[] = {
      {{}, std::nullopt},
      {{kNone, 0, 1, 1}, std::nullopt},
      {{1, 0}, 0},
      {{2, kNone, 2}, 2},               // its own parent
      {{1, 2, 3, 2}, 2},                // a chain into a cycle: a layer of the cycle is named
      {{kNone, 4, kNone, 5, 3, 4}, 3},  // the lowest of the cycle
      {{1, kNone, 3, 4, 2, 0}, 2},      // chains that end, then a cycle
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::LayerInParentCycle(c.parents), c.inCycle) << ::testing::PrintToString(c.parents);
  }
  // A long chain closed at its end is walked once, not once per layer.
  std::vector<std::size_t> chain(200000);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i] = i + 1;
  }
  chain.back() = 100000;
  EXPECT_EQ(sim::LayerInParentCycle(chain), 100000u);
}

// Folders are made from each ended chain, top down: the end must already be made.
TEST(ParentChains, HandOverEachChainThatEndsWithWhereItEnds) {
  constexpr std::size_t kNone = sim::kNoParent;
  const std::vector<std::size_t> parents = {2, kNone, 1, 0, kNone};
  std::vector<std::pair<std::vector<std::size_t>, std::size_t>> ended;
  std::vector<std::size_t> asked;
  const std::optional<std::size_t> cycle = sim::WalkParentChains(
      parents.size(),
      [&](std::size_t i) {
        asked.push_back(i);
        return parents[i];
      },
      [&](const std::vector<std::size_t>& chain, std::size_t end) {
        ended.emplace_back(chain, end);
      });
  EXPECT_EQ(cycle, std::nullopt);
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 2, 1, 3, 4})) << "each parent asked for once";
  const std::vector<std::pair<std::vector<std::size_t>, std::size_t>> expected = {
      {{0, 2, 1}, kNone}, {{3}, 0}, {{4}, kNone}};
  EXPECT_EQ(ended, expected);
}

// The walk stops at the member whose parent closes the cycle, before asking any further.
TEST(ParentChains, StopAtTheMemberThatClosesACycle) {
  const std::vector<std::size_t> parents = {1, 2, 1, sim::kNoParent};
  std::size_t asked = 0;
  std::size_t ended = 0;
  const std::optional<std::size_t> cycle = sim::WalkParentChains(
      parents.size(),
      [&](std::size_t i) {
        ++asked;
        return parents[i];
      },
      [&](const std::vector<std::size_t>& /*chain*/, std::size_t /*end*/) { ++ended; });
  EXPECT_EQ(cycle, 2u);
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(ended, 0u);
  EXPECT_EQ(sim::LayerInParentCycle(parents), 1u) << "a layer's cycle is named by its lowest";
}

}  // namespace
}  // namespace chainrig
