/*
 * Balances suite acquisitions against releases, kept as a pair of counts per name and version. A
 * release is counted only while one is outstanding, so releases never exceed acquisitions and
 * AppendLeaks can report the difference. Lookups go through find, so asking about an unknown suite
 * adds no entry.
 */
#include "sim/accounting.h"

#include <cstdint>

namespace sim {

bool SuiteCounter::Released(const std::string& name, int32_t version) {
  auto it = counts_.find({name, version});
  if (it == counts_.end() || it->second.second >= it->second.first) {
    return false;
  }
  ++it->second.second;
  return true;
}

int SuiteCounter::Acquisitions(const std::string& name, int32_t version) const {
  auto it = counts_.find({name, version});
  return it == counts_.end() ? 0 : it->second.first;
}

int SuiteCounter::Releases(const std::string& name, int32_t version) const {
  auto it = counts_.find({name, version});
  return it == counts_.end() ? 0 : it->second.second;
}

int32_t SuiteCounter::HeldVersion(const std::string& name) const {
  const auto held = [&](int32_t version) {
    auto it = counts_.find({name, version});
    return it != counts_.end() && it->second.first > it->second.second;
  };
  if (auto last = lastAcquired_.find(name); last != lastAcquired_.end() && held(last->second)) {
    return last->second;
  }
  // Keys sort by name, then version, so this starts at the name's lowest version. With versions 1
  // and 3 acquired and 3 released again, the last acquired is not held and the walk returns 1.
  for (auto it = counts_.lower_bound({name, INT32_MIN});
       it != counts_.end() && it->first.first == name; ++it) {
    if (held(it->first.second)) {
      return it->first.second;
    }
  }
  return 0;
}

void SuiteCounter::AppendLeaks(std::vector<Leak>& leaks) const {
  for (const auto& [key, count] : counts_) {
    const int held = count.first - count.second;
    if (held > 0) {
      leaks.push_back({"suite", key.first + " v" + std::to_string(key.second) + " held " +
                                    std::to_string(held) + (held == 1 ? " time" : " times")});
    }
  }
}

}  // namespace sim
