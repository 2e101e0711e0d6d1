// What the effect holds: one table per kind of reference it must give back, the suites it holds,
// and the misuses it made. A released entry stays in its table so that a later use of it is told
// apart from a handle the host never gave out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/io/leak.h"

namespace chainrig::sim {

// What describes an entry in a leak or a misuse: a text, or parts that make one.
template <class Payload, class What = std::string>
class RefTable {
 public:
  struct Entry {
    Payload payload;
    What what;
    bool released = false;
  };

  RefTable() = default;
  RefTable(const RefTable&) = delete;  // entries are handed out by reference
  RefTable& operator=(const RefTable&) = delete;

  // Ids count from 1; an entry stays where it is while others are added.
  uint64_t Add(Payload payload, What what) {
    entries_.push_back(Entry{std::move(payload), std::move(what), false});
    const uint64_t id = entries_.size();
    live_.push_back(id);
    return id;
  }
  Entry* Find(uint64_t id) {
    return id >= 1 && id <= entries_.size() ? &entries_[id - 1] : nullptr;
  }
  const Entry* Find(uint64_t id) const {
    return id >= 1 && id <= entries_.size() ? &entries_[id - 1] : nullptr;
  }
  // In id order. Entries released since the last walk leave the live list as the walk meets them,
  // so a walk costs what is held, not everything ever handed out.
  template <class Fn>
  void ForEachLive(Fn fn) const {
    Walk([&](uint64_t id) { fn(id, static_cast<const Entry&>(entries_[id - 1])); });
  }
  template <class Fn>
  void ForEachLive(Fn fn) {
    Walk([&](uint64_t id) { fn(id, entries_[id - 1]); });
  }
  long Live() const {
    long n = 0;
    ForEachLive([&](uint64_t, const Entry&) { ++n; });
    return n;
  }

 private:
  // Calls visit for each unreleased id of the live list, dropping the released ones from it; ids
  // added meanwhile stay for the next walk.
  template <class Visit>
  void Walk(Visit visit) const {
    const std::size_t walked = live_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < walked; ++i) {
      const uint64_t id = live_[i];
      if (entries_[id - 1].released) {
        continue;
      }
      live_[kept++] = id;
      visit(id);
    }
    live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(kept),
                live_.begin() + static_cast<std::ptrdiff_t>(walked));
  }

  std::deque<Entry> entries_;           // id 1 first
  mutable std::vector<uint64_t> live_;  // a superset of the unreleased ids, in order
};

// Acquisitions and releases of each suite name and version. Asked for a held version on every host
// call, so a name is looked up as it comes, without a copy.
class SuiteCounter {
 public:
  void Acquired(std::string_view name, int32_t version);
  // False when the suite was not held, which is a misuse the caller reports.
  bool Released(std::string_view name, int32_t version);
  int Acquisitions(std::string_view name, int32_t version) const;
  int Releases(std::string_view name, int32_t version) const;
  void AppendLeaks(std::vector<Leak>& leaks) const;
  // The version of the suite held now, the latest acquired where two are; 0 when none is held.
  int32_t HeldVersion(std::string_view name) const;

 private:
  struct Counts {
    std::map<int32_t, std::pair<int, int>> versions;  // acquisitions, releases
    int32_t lastAcquired = 0;
  };
  const std::pair<int, int>* Find(std::string_view name, int32_t version) const;

  std::map<std::string, Counts, std::less<>> names_;
};

}  // namespace chainrig::sim
