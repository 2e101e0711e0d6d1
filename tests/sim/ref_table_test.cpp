/*
 * Checks a reference table that numbers entries from 1 and keeps released ones findable by id,
 * while leaving them out of the live count and the live walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host/accounting.h"

namespace chainrig {
namespace {

std::vector<uint64_t> LiveIds(const sim::RefTable<int>& table) {
  std::vector<uint64_t> ids;
  table.ForEachLive([&](uint64_t id, const sim::RefTable<int>::Entry&) { ids.push_back(id); });
  return ids;
}

TEST(RefTable, ReleasedEntriesStayFoundAndLeaveTheLiveWalk) {
  sim::RefTable<int> table;
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(1), nullptr);
  std::vector<sim::RefTable<int>::Entry*> entries;
  for (int i = 1; i <= 1000; ++i) {
    EXPECT_EQ(table.Add(i * 10, "entry " + std::to_string(i)), static_cast<uint64_t>(i));
    entries.push_back(table.Find(static_cast<uint64_t>(i)));
  }
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(table.Find(static_cast<uint64_t>(i)), entries[i - 1]) << "entries do not move";
    // Ids divisible by 3 stay live: 3 to 999, which is 333 of the 1000.
    if (i % 3 != 0) {
      table.Find(static_cast<uint64_t>(i))->released = true;
    }
  }
  EXPECT_EQ(table.Live(), 333);
  const std::vector<uint64_t> live = LiveIds(table);
  ASSERT_EQ(live.size(), 333u);
  EXPECT_EQ(live.front(), 3u);
  EXPECT_EQ(live.back(), 999u);
  EXPECT_EQ(table.Find(1)->what, "entry 1") << "a released entry is still told apart";
  EXPECT_TRUE(table.Find(1)->released);
  EXPECT_EQ(table.Find(1001), nullptr);

  // An entry added during a walk is walked the next time.
  table.ForEachLive([&](uint64_t id, sim::RefTable<int>::Entry& e) {
    if (id == 3) {
      // The reference e is used after this Add, so adding must not move entries. One entry is
      // added and one released, so the count stays 333, now running from 6 to 1001.
      table.Add(7, "added");
      e.released = true;
    }
  });
  const std::vector<uint64_t> again = LiveIds(table);
  EXPECT_EQ(again.size(), 333u);
  EXPECT_EQ(again.front(), 6u);
  EXPECT_EQ(again.back(), 1001u);
}

}  // namespace
}  // namespace chainrig
