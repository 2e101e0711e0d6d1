#include "sim/accounting.h"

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
