/*
 * Measures a name against each known one with a single-row edit distance table and keeps the
 * smallest result. Distances count bytes, so a changed multi-byte character can cost more than
 * one.
 */
#include "sim/model/nearest_name.h"

#include <algorithm>
#include <cctype>

namespace chainrig::sim {
namespace {

// Letters inserted, removed or changed to make one name the other, case aside: "contols" is one
// from "controls".
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // Before the assignment row[j] is still the previous row's, while row[j - 1] is already this
      // row's. For "ab" against "b" the last cell goes 1, 1, 1: one removal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
  const std::string* nearest = &known.front();
  std::size_t best = EditDistance(name, *nearest);
  for (const std::string& k : known) {
    // Strictly less, so a later name at equal distance never replaces an earlier one.
    if (const std::size_t d = EditDistance(name, k); d < best) {
      best = d;
      nearest = &k;
    }
  }
  return *nearest;
}

}  // namespace chainrig::sim
