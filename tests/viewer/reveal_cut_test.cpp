// The reveal's cut as preview draws it, against the table of cases the 3-D page's browser test
// reads too: the two draw a segment cut the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/rig_view.h"

namespace chainrig::cli {
namespace {

Point3 ReadPoint(const nlohmann::json& p) {
  return {p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()};
}

TEST(RevealCut, PreviewCutsAsTheTableSays) {
  std::ifstream in(CHAINRIG_REVEAL_CUT_CASES);
  ASSERT_TRUE(in) << CHAINRIG_REVEAL_CUT_CASES;
  const nlohmann::json table = nlohmann::json::parse(in);
  ASSERT_FALSE(table.at("cases").empty());
  for (const nlohmann::json& c : table.at("cases")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    std::array<Point3, 4> corners{};
    for (int i = 0; i < 4; ++i) {
      corners[i] = ReadPoint(c.at("corners").at(i));
    }
    const std::array<Point3, 4> quad = RevealedQuad(corners, c.at("shown").get<double>());
    for (int i = 0; i < 4; ++i) {
      const Point3 want = ReadPoint(c.at("quad").at(i));
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(quad[i][k], want[k], 1e-12) << "point " << i << " coordinate " << k;
      }
    }
  }
}

}  // namespace
}  // namespace chainrig::cli
