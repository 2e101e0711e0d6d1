// What the effect holds: one table per kind of reference it must give back, the suites it holds,
// and the misuses it made. A released entry stays in its table so that a later use of it is told
// apart from a handle the host never gave out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Leak {
  std::string kind, what;
};

template <class Payload>
class RefTable {
 public:
  struct Entry {
    Payload payload;
    std::string what;
    bool released = false;
  };

  RefTable() = default;
  RefTable(const RefTable&) = delete;  // the live list points into this table's entries
  RefTable& operator=(const RefTable&) = delete;

  uint64_t Add(Payload payload, std::string what) {
    auto it = entries_.emplace(++last_, Entry{std::move(payload), std::move(what), false}).first;
    live_.emplace_hint(live_.end(), last_, &it->second);
    return last_;
  }
  Entry* Find(uint64_t id) {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
  }
  const Entry* Find(uint64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // In id order. Entries released since the last walk leave the live list as the walk meets them,
  // so a walk costs what is held, not everything ever handed out.
  template <class Fn>
  void ForEachLive(Fn fn) const {
    for (auto it = live_.begin(); it != live_.end();) {
      if (it->second->released) {
        it = live_.erase(it);
      } else {
        const auto& [id, entry] = *it++;
        fn(id, static_cast<const Entry&>(*entry));
      }
    }
  }
  template <class Fn>
  void ForEachLive(Fn fn) {
    for (auto it = live_.begin(); it != live_.end();) {
      if (it->second->released) {
        it = live_.erase(it);
      } else {
        const auto& [id, entry] = *it++;
        fn(id, *entry);
      }
    }
  }
  long Live() const {
    long n = 0;
    ForEachLive([&](uint64_t, const Entry&) { ++n; });
    return n;
  }

 private:
  std::map<uint64_t, Entry> entries_;
  mutable std::map<uint64_t, Entry*> live_;  // a superset of the unreleased entries
  uint64_t last_ = 0;
};

// Acquisitions and releases of each suite name and version.
class SuiteCounter {
 public:
  void Acquired(const std::string& name, int32_t version) {
    ++counts_[{name, version}].first;
    lastAcquired_[name] = version;
  }
  // False when the suite was not held, which is a misuse the caller reports.
  bool Released(const std::string& name, int32_t version);
  int Acquisitions(const std::string& name, int32_t version) const;
  int Releases(const std::string& name, int32_t version) const;
  void AppendLeaks(std::vector<Leak>& leaks) const;
  // The version of the suite held now, the latest acquired where two are; 0 when none is held.
  int32_t HeldVersion(const std::string& name) const;

 private:
  std::map<std::pair<std::string, int32_t>, std::pair<int, int>> counts_;
  std::map<std::string, int32_t> lastAcquired_;
};

}  // namespace sim
