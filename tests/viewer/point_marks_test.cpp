// How preview marks a path's points, against the table of cases the 3-D page's browser test reads
// too: the two thin and size the markers the same way.
#include "cli/point_marks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace chainrig::cli {
namespace {

TEST(PointMarks, PreviewMarksAsTheTableSays) {
  std::ifstream in(CHAINRIG_POINT_MARKS_CASES);
  ASSERT_TRUE(in) << CHAINRIG_POINT_MARKS_CASES;
  const nlohmann::json table = nlohmann::json::parse(in);
  ASSERT_FALSE(table.at("cases").empty());
  for (const nlohmann::json& c : table.at("cases")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const int count = c.at("count").get<int>();
    const double spacing = c.at("spacing").get<double>();
    const int unseen = c.value("unseenEvery", 0);
    std::vector<std::optional<Point2>> path;
    for (int i = 0; i < count; ++i) {
      path.push_back(unseen != 0 && i % unseen == 0 ? std::nullopt
                                                    : std::optional(Point2{10 + i * spacing, 100}));
    }
    const PointMarks marks = MarksFor(path, c.at("areaWidth").get<double>());
    const nlohmann::json& want = c.at("marks");
    EXPECT_NEAR(marks.radius, want.at("radius").get<double>(), 1e-12);
    EXPECT_NEAR(marks.firstRadius, want.at("firstRadius").get<double>(), 1e-12);
    EXPECT_EQ(marks.markEvery, want.at("markEvery").get<int>());
    EXPECT_EQ(marks.numberEvery, want.at("numberEvery").get<int>());
    EXPECT_EQ(marks.count, want.at("count").get<int>());
  }
}

}  // namespace
}  // namespace chainrig::cli
