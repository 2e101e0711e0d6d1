/*
 * Keeps two numbers per suite name and version, acquisitions and releases, and derives from their
 * difference what is still held. Acquired creates entries, Released adds to one that exists
 * already, and the other methods only read. Released refuses to pass the acquisitions, so the
 * difference cannot fall below zero.
 */
#include "sim/host/accounting.h"

#include <cstdint>

namespace chainrig::sim {

void SuiteCounter::Acquired(std::string_view name, int32_t version) {
  auto named = names_.find(name);
  if (named == names_.end()) {
    named = names_.emplace(std::string(name), Counts{}).first;
  }
  // A version seen for the first time starts at 0 and 0, since the map's operator[]
  // value-initializes the pair.
  ++named->second.versions[version].first;
  named->second.lastAcquired = version;
}

const std::pair<int, int>* SuiteCounter::Find(std::string_view name, int32_t version) const {
  auto named = names_.find(name);
  if (named == names_.end()) {
    return nullptr;
  }
  auto it = named->second.versions.find(version);
  return it == named->second.versions.end() ? nullptr : &it->second;
}

bool SuiteCounter::Released(std::string_view name, int32_t version) {
  // Find is const so that the readers can share it; this method is not, so the pair may be written
  // through the cast.
  auto* counts = const_cast<std::pair<int, int>*>(Find(name, version));
  if (counts == nullptr || counts->second >= counts->first) {
    return false;
  }
  ++counts->second;
  return true;
}

int SuiteCounter::Acquisitions(std::string_view name, int32_t version) const {
  const auto* counts = Find(name, version);
  return counts == nullptr ? 0 : counts->first;
}

int SuiteCounter::Releases(std::string_view name, int32_t version) const {
  const auto* counts = Find(name, version);
  return counts == nullptr ? 0 : counts->second;
}

int32_t SuiteCounter::HeldVersion(std::string_view name) const {
  auto named = names_.find(name);
  if (named == names_.end()) {
    return 0;
  }
  const Counts& counts = named->second;
  const auto held = [](const std::pair<int, int>& c) { return c.first > c.second; };
  // The version acquired last wins only while it is still held. After acquiring 7 then 11 and
  // releasing 11, the loop below finds 7; it runs upward, so the lowest held version is returned.
  if (auto last = counts.versions.find(counts.lastAcquired);
      last != counts.versions.end() && held(last->second)) {
    return last->first;
  }
  for (const auto& [version, c] : counts.versions) {
    if (held(c)) {
      return version;
    }
  }
  return 0;
}

void SuiteCounter::AppendLeaks(std::vector<Leak>& leaks) const {
  for (const auto& [name, counts] : names_) {
    for (const auto& [version, count] : counts.versions) {
      const int held = count.first - count.second;
      if (held > 0) {
        leaks.push_back({"suite", name + " v" + std::to_string(version) + " held " +
                                      std::to_string(held) + (held == 1 ? " time" : " times")});
      }
    }
  }
}

}  // namespace chainrig::sim
