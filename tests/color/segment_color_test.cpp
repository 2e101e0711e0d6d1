/*
 * Checks the colour SegmentColor gives segment k of n under each kind of theme: single colour,
 * gradient, hue shift, random, palette, and numbers without a rule. Small helpers supply fixed
 * start and end colours and a draw callback that fails the test, so a theme that should not be
 * random is caught if it draws. Expected channels are mostly compared exactly, which makes the
 * order of the divisions part of what is tested. Further tests hold the edges: positions just
 * below a whole number, segments outside the range, and counts below one.
 */
#include "color/segment_color.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace chainrig {
namespace {

// The three channels differ from each other, as they do in kEnd, so a swapped channel shows. From
// start to end red rises while green and blue fall.
constexpr Rgb8 kStart{10, 200, 255};
constexpr Rgb8 kEnd{250, 0, 128};

ThemeChoice Theme(int theme) {
  return ThemeChoice{theme, kStart, kEnd};
}

// Fails the test if the theme draws a random value it should not need.
int NoDraw() {
  // Records the failure without stopping, so the caller still needs a value back.
  ADD_FAILURE() << "unexpected random draw";
  return 0;
}

ColorValue Segment(int theme, int k, int n) {
  return SegmentColor(Theme(theme), k, n, NoDraw);
}

void ExpectColor(const ColorValue& got, double red, double green, double blue) {
  EXPECT_EQ(got.alpha, 1.0);
  EXPECT_EQ(got.red, red);
  EXPECT_EQ(got.green, green);
  EXPECT_EQ(got.blue, blue);
}

void ExpectRgb8(const ColorValue& got, const Rgb8& c) {
  ExpectColor(got, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

TEST(SegmentColor, SingleColorIsStartColorForEverySegment) {
  for (int k = 0; k < 4; ++k) {
    ExpectRgb8(Segment(kThemeSingleColor, k, 4), kStart);
  }
}

TEST(SegmentColor, GradientRunsFromStartToEnd) {
  // With one segment, n - 1 is 0, so the position along the gradient cannot come from dividing by
  // it; the start colour is expected.
  ExpectRgb8(Segment(kThemeGradient, 0, 1), kStart);
  ExpectRgb8(Segment(kThemeGradient, 0, 2), kStart);
  // The last segment is k = n - 1. Interpolation may round in the last bits, so these checks allow
  // a few units there.
  const ColorValue last = Segment(kThemeGradient, 1, 2);
  EXPECT_DOUBLE_EQ(last.red, kEnd.red / 255.0);
  EXPECT_DOUBLE_EQ(last.green, kEnd.green / 255.0);
  EXPECT_DOUBLE_EQ(last.blue, kEnd.blue / 255.0);
  // Segment 2 of 5 is at 2 / 4, halfway: red is (10 + 250) / 2 = 130.
  const ColorValue middle = Segment(kThemeGradient, 2, 5);
  EXPECT_DOUBLE_EQ(middle.red, (kStart.red + kEnd.red) / 2.0 / 255.0);
  EXPECT_DOUBLE_EQ(middle.green, (kStart.green + kEnd.green) / 2.0 / 255.0);
  EXPECT_DOUBLE_EQ(middle.blue, (kStart.blue + kEnd.blue) / 2.0 / 255.0);
}

// These hues fall exactly on the thresholds, so the values are exact.
TEST(SegmentColor, HueShiftSpacesHuesOverOneTurn) {
  // The hue is k / n, so three segments lie at 0, 1/3 and 2/3. The last one stops short of a full
  // turn, which would repeat the first colour.
  ExpectColor(Segment(kThemeHueShift, 0, 1), 0.75, 0.25, 0.25);
  ExpectColor(Segment(kThemeHueShift, 0, 3), 0.75, 0.25, 0.25);
  ExpectColor(Segment(kThemeHueShift, 1, 3), 0.25, 0.75, 0.25);
  ExpectColor(Segment(kThemeHueShift, 2, 3), 0.25, 0.25, 0.75);
}

TEST(SegmentColor, RandomTakesThreeDrawsInRedGreenBlueOrder) {
  // The fourth value is a spare: a draw too many is then seen in the count instead of making at()
  // throw.
  const std::vector<int> draws = {kRandomDrawMax, 0, 16384, 1};
  std::size_t used = 0;
  const ColorValue c = SegmentColor(Theme(kThemeRandom), 0, 3, [&] { return draws.at(used++); });
  EXPECT_EQ(used, 3u);
  ExpectColor(c, 1.0, 0.0, 16384 / 32767.0);
}

// One colour per segment, given as the pair of 0-based palette colours it lies between (equal when
// it is that colour itself).
struct PaletteCase {
  int n;
  std::vector<std::pair<int, int>> between;
};

TEST(SegmentColor, PaletteSpreadsFiveColoursOverTheSegments) {
  // The position is 5 * k / n. A whole number takes that colour and anything between takes the
  // even midpoint, whatever the fraction: k = 1 of 3 is at 1.67 and lies between 1 and 2. Past the
  // last colour there is no neighbour, so k = 9 of 10, at 4.5, stays on 4.
  const PaletteCase cases[] = {
      {1, {{0, 0}}},
      {2, {{0, 0}, {2, 3}}},
      {3, {{0, 0}, {1, 2}, {3, 4}}},
      {5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {10, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}, {4, 4}}},
  };
  // Every palette theme, so that a row taken off by one shows.
  for (int theme = kFirstPaletteTheme; theme <= kLastPaletteTheme; ++theme) {
    const Palette& palette = kPalettes[theme - kFirstPaletteTheme].colours;
    for (const PaletteCase& c : cases) {
      for (int k = 0; k < c.n; ++k) {
        SCOPED_TRACE(::testing::Message() << "theme " << theme << " n " << c.n << " k " << k);
        const auto [lo, hi] = c.between[static_cast<std::size_t>(k)];
        const Rgb8& a = palette[static_cast<std::size_t>(lo)];
        const Rgb8& b = palette[static_cast<std::size_t>(hi)];
        const ColorValue got = Segment(theme, k, c.n);
        if (lo == hi) {
          ExpectRgb8(got, a);
        } else {
          // Integer sum, then / 2.0, then / 255.0: compared exactly.
          ExpectColor(got, (a.red + b.red) / 2.0 / 255.0, (a.green + b.green) / 2.0 / 255.0,
                      (a.blue + b.blue) / 2.0 / 255.0);
        }
      }
    }
  }
}

TEST(PaletteColor, ComputedPositionJustBelowWholeTakesTheMidpoint) {
  // 5 * 49 / 245 is exactly 1, but (5.0 / 245) * 49 falls just below it.
  ASSERT_LT((5.0 / 245) * 49, 1.0);
  const Palette& palette = *PaletteForTheme(30);
  ExpectColor(PaletteColor(palette, 49, 245), (230 + 167) / 2.0 / 255.0, (226 + 163) / 2.0 / 255.0,
              (175 + 126) / 2.0 / 255.0);
  ExpectRgb8(PaletteColor(palette, 50, 250), palette[1]);  // exact there
}

// A palette in the middle of the table, so that a stray index would read a neighbouring row.
TEST(PaletteColor, SegmentOutsideTheRigStaysOnThePalette) {
  const Palette& palette = *PaletteForTheme(30);
  // Position 5 * -3 / 2 is -7.5 and is held at the first colour; segment 7 of 2 gives 17.5 and is
  // held at the last.
  ExpectRgb8(PaletteColor(palette, -3, 2), palette[0]);
  ExpectRgb8(PaletteColor(palette, 7, 2), palette[4]);
}

TEST(SegmentColor, ThemesWithoutRuleGiveMidGrey) {
  // The braces turn the constant into an int, so the list has a single element type.
  for (int theme : {int{kThemeSeparator}, 0, -1, 36, 1000}) {
    SCOPED_TRACE(theme);
    ExpectColor(Segment(theme, 0, 3), 0.5, 0.5, 0.5);
  }
}

TEST(SegmentColor, SegmentCountBelowOneCountsAsOne) {
  // Both counts must give what n = 1 gives for its first segment, without dividing by zero.
  for (int n : {0, -4}) {
    SCOPED_TRACE(n);
    ExpectRgb8(Segment(kThemeGradient, 0, n), kStart);
    ExpectColor(Segment(kThemeHueShift, 0, n), 0.75, 0.25, 0.25);
    ExpectRgb8(Segment(kFirstPaletteTheme, 0, n), kPalettes[0].colours[0]);
    ExpectRgb8(PaletteColor(kPalettes[0].colours, 0, n), kPalettes[0].colours[0]);
  }
}

TEST(SegmentColor, EveryThemeGivesOpaqueChannelsInRange) {
  // Runs from below the first theme to one past the last, so themes without a rule are covered
  // too.
  for (int theme = -1; theme <= kLastPaletteTheme + 1; ++theme) {
    for (int n : {1, 2, 7, 245}) {
      for (int k = 0; k < n; ++k) {
        // A constant draw replaces NoDraw because the random theme is among these; 12345 / 32767
        // is about 0.38.
        const ColorValue c = SegmentColor(Theme(theme), k, n, [] { return 12345; });
        ASSERT_EQ(c.alpha, 1.0) << theme << " " << k << "/" << n;
        for (double channel : {c.red, c.green, c.blue}) {
          ASSERT_GE(channel, 0.0) << theme << " " << k << "/" << n;
          ASSERT_LE(channel, 1.0) << theme << " " << k << "/" << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace chainrig
