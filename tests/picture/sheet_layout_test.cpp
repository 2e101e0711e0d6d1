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
      {100, 100, 1, {160, 100}},      // a small composition, not scaled up: room for its label
      {100, 50, 4, {338, 198}},       // 2 x 2 cells of the smallest, 160 x 90
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << ", " << c.frames);
    const PictureSize size = DefaultPictureSize(c.width, c.height, c.frames);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

TEST(SheetLayout, EveryCellHoldsTheSmallestCell) {
  struct Case {
    int frames;
    PictureSize smallest;
  };
  const Case cases[] = {
      {1, {160, 90}},      // a lone frame has no gaps
      {2, {338, 102}},     // 2 x 1, 6 px apart and around
      {4, {338, 198}},     // 2 x 2
      {5, {504, 198}},     // 3 x 2
      {100, {1666, 966}},  // 10 x 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const PictureSize smallest = SmallestPicture(c.frames);
    EXPECT_EQ(smallest.width, c.smallest.width);
    EXPECT_EQ(smallest.height, c.smallest.height);
    EXPECT_TRUE(CellsFit(smallest, c.frames));
    EXPECT_FALSE(CellsFit({smallest.width - 1, smallest.height}, c.frames));
    EXPECT_FALSE(CellsFit({smallest.width, smallest.height - 1}, c.frames));
    for (const Rect& cell : SheetCells(smallest, c.frames)) {
      EXPECT_GE(cell.width, kSmallestCell.width);
      EXPECT_GE(cell.height, kSmallestCell.height);
    }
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
