#include "cli/sheet_layout.h"

#include <gtest/gtest.h>

namespace chainrig::cli {
namespace {

TEST(SheetLayout, DefaultSizeKeepsTheCompositionsShapeAndCapsItsWidth) {
  struct Case {
    double width, height;
    int frames;
    PictureSize expected;
  };
  const Case cases[] = {
      {1920, 1080, 1, {960, 540}},    // a lone frame, scaled down
      {320, 240, 1, {320, 240}},      // never scaled up
      {1920, 1080, 12, {1950, 834}},  // 4 x 3 cells of 480 x 270, 6 px apart and around
      {1920, 1080, 2, {978, 282}},    // 2 x 1
      {1080, 1920, 3, {978, 1725}},   // 2 x 2, tall cells of 480 x 853.3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << ", " << c.frames);
    const PictureSize size = DefaultPictureSize(c.width, c.height, c.frames);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

TEST(SheetLayout, ALoneFrameFillsThePicture) {
  const auto cells = SheetCells({640, 360}, 1);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_DOUBLE_EQ(cells[0].x, 0);
  EXPECT_DOUBLE_EQ(cells[0].y, 0);
  EXPECT_DOUBLE_EQ(cells[0].width, 640);
  EXPECT_DOUBLE_EQ(cells[0].height, 360);
}

TEST(SheetLayout, CellsFillTheGridRowByRowInsideThePicture) {
  for (int frames : {2, 5, 9, 12, 100}) {
    SCOPED_TRACE(frames);
    const PictureSize size{1200, 700};
    const auto cells = SheetCells(size, frames);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Rect& c = cells[i];
      EXPECT_GT(c.width, 0);
      EXPECT_GT(c.height, 0);
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.width, size.width + 1e-9);
      EXPECT_LE(c.y + c.height, size.height + 1e-9);
      if (i > 0) {
        const Rect& before = cells[i - 1];
        // The next cell is to the right on the same row, or starts a row below.
        const bool sameRow = c.y == before.y && c.x >= before.x + before.width;
        const bool nextRow = c.y >= before.y + before.height && c.x <= before.x;
        EXPECT_TRUE(sameRow || nextRow) << "cell " << i;
      }
    }
  }
}

TEST(SheetLayout, TheCompositionFitsItsCellCentred) {
  struct Case {
    Rect cell;
    double width, height;
    Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, 200, 100, {0, 25, 100, 50}},     // wide: bars above and below
      {{10, 20, 100, 100}, 100, 200, {35, 20, 50, 100}},  // tall: bars at the sides
      {{0, 0, 960, 540}, 1920, 1080, {0, 0, 960, 540}},   // the same shape: the whole cell
  };
  for (const Case& c : cases) {
    const Rect got = FitComp(c.cell, c.width, c.height);
    EXPECT_DOUBLE_EQ(got.x, c.expected.x);
    EXPECT_DOUBLE_EQ(got.y, c.expected.y);
    EXPECT_DOUBLE_EQ(got.width, c.expected.width);
    EXPECT_DOUBLE_EQ(got.height, c.expected.height);
  }
}

}  // namespace
}  // namespace chainrig::cli
