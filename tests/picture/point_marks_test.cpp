#include "cli/point_marks.h"

#include <gtest/gtest.h>

namespace chainrig::cli {
namespace {

// `count` points along a line, `spacing` pixels apart.
std::vector<std::optional<Point2>> Line(int count, double spacing) {
  std::vector<std::optional<Point2>> path;
  for (int i = 0; i < count; ++i) {
    path.push_back(Point2{10 + i * spacing, 100});
  }
  return path;
}

TEST(PointMarks, APathWellApartIsMarkedAndNumberedWhole) {
  const PointMarks marks = MarksFor(Line(4, 200), 960);
  EXPECT_DOUBLE_EQ(marks.radius, 4);  // the picture's size: 960 / 240
  EXPECT_GT(marks.firstRadius, marks.radius);
  for (int point = 0; point < 4; ++point) {
    EXPECT_TRUE(marks.Marked(point));
    EXPECT_TRUE(marks.Numbered(point));
  }
}

TEST(PointMarks, MarkersShrinkAndThinAsThePointsCloseIn) {
  struct Case {
    double spacing;
    double radius;
    int markEvery, numberEvery;
  };
  const Case cases[] = {
      {40, 4, 1, 1},        // apart: the largest for the picture
      {16, 4, 1, 2},        // closer: the numbers thin first
      {10, 2.5, 2, 10},     // smaller, and only every other one drawn
      {2, 1.5, 10, 20},     // the smallest, every 10th (20 pixels apart)
      {0.5, 1.5, 50, 100},  // a dense rig: every 50th
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    const PointMarks marks = MarksFor(Line(1001, c.spacing), 960);
    EXPECT_DOUBLE_EQ(marks.radius, c.radius);
    EXPECT_EQ(marks.markEvery, c.markEvery);
    EXPECT_EQ(marks.numberEvery, c.numberEvery);
    // Whatever the thinning, the first and the last are marked and numbered, and each number
    // stands beside a marker.
    EXPECT_TRUE(marks.Numbered(0));
    EXPECT_TRUE(marks.Numbered(1000));
    for (int point = 0; point <= 1000; ++point) {
      EXPECT_TRUE(!marks.Numbered(point) || marks.Marked(point)) << point;
    }
  }
}

TEST(PointMarks, SpacingIsMeasuredBetweenPointsTheCameraSees) {
  // Half the points unseen: the spacing is that of the seen neighbours, and a lone point (or none
  // seen next to another) keeps the largest marker.
  std::vector<std::optional<Point2>> path = Line(10, 40);
  for (std::size_t i = 0; i < path.size(); i += 2) {
    path[i].reset();
  }
  EXPECT_DOUBLE_EQ(MarksFor(path, 960).radius, 4);
  EXPECT_DOUBLE_EQ(MarksFor(Line(1, 0), 960).radius, 4);
  // Every point at one place: only the ends are marked.
  const PointMarks stacked = MarksFor(Line(50, 0), 960);
  EXPECT_TRUE(stacked.Marked(0));
  EXPECT_FALSE(stacked.Marked(25));
  EXPECT_TRUE(stacked.Marked(49));
}

}  // namespace
}  // namespace chainrig::cli
