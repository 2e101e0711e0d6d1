#include "color/palettes.h"

#include <gtest/gtest.h>

namespace chainrig {
namespace {

struct EntryCase {
  int theme;
  int colour;  // 0-based within the palette
  Rgb8 expected;
};

TEST(Palettes, EntriesAreByteExact) {
  const EntryCase cases[] = {
      {6, 0, {0, 0, 0}},        {6, 1, {38, 50, 72}},     {6, 4, {255, 152, 0}},
      {30, 0, {230, 226, 175}}, {30, 1, {167, 163, 126}}, {30, 2, {239, 236, 202}},
      {30, 3, {4, 99, 128}},    {30, 4, {0, 47, 47}},     {35, 0, {16, 34, 13}},
      {35, 4, {246, 255, 224}}, {21, 2, {255, 211, 147}}, {22, 3, {1, 176, 240}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "theme " << c.theme << " colour " << c.colour);
    const Palette* palette = PaletteForTheme(c.theme);
    ASSERT_NE(palette, nullptr);
    const Rgb8& got = (*palette)[static_cast<std::size_t>(c.colour)];
    EXPECT_EQ(got.red, c.expected.red);
    EXPECT_EQ(got.green, c.expected.green);
    EXPECT_EQ(got.blue, c.expected.blue);
  }
}

TEST(Palettes, LookupCoversExactlyThePaletteThemes) {
  for (int theme : {-1, 0, 1, 4, 5, 36, 1000}) {
    EXPECT_EQ(PaletteForTheme(theme), nullptr) << theme;
  }
  for (int theme = kFirstPaletteTheme; theme <= kLastPaletteTheme; ++theme) {
    EXPECT_EQ(PaletteForTheme(theme), &ColorThemePalettes[theme - kFirstPaletteTheme]) << theme;
  }
}

}  // namespace
}  // namespace chainrig
