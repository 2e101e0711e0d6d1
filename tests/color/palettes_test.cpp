/*
 * Compares the palette table and the theme popup with a second copy of the data written out in the
 * test. A theme number ties three things together: the popup item the user picks, the palette
 * PaletteForTheme returns and the row of kPalettes behind it. The first test splits the popup
 * string and walks its own rows in theme order, checking name and colours for each. The second
 * covers the lookup's edges and the offset between theme number and table index. Adding, removing
 * or moving a theme means changing the popup string, the table and these rows together.
 */
#include "color/palettes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "color/segment_color.h"

namespace chainrig {
namespace {

// The expected values for one theme, kept apart from kPalettes so that a slip in the table cannot
// also change what it is compared with.
struct PaletteRow {
  int theme;
  const char* name;  // the popup item of that theme
  std::array<Rgb8, kPaletteSize> colours;
};

// The popup's items, split at '|': item n (1-based) is the theme of value n.
std::vector<std::string> PopupItems(const char* items) {
  // Starts with one empty item because there is one more item than there are separators: "a|b"
  // gives two, and an empty string gives one empty item.
  std::vector<std::string> split(1);
  for (const char* c = items; *c != '\0'; ++c) {
    if (*c == '|') {
      // Opens the next item even if nothing follows, so "a||b" keeps its empty middle item and the
      // later items keep their numbers.
      split.emplace_back();
    } else {
      split.back() += *c;
    }
  }
  return split;
}

// Every palette, written out here on its own, against the lookup the segment colours go through
// and the popup item the user picks it by.
TEST(Palettes, EveryColourAndNameOfEveryPaletteIsByteExact) {
  const PaletteRow rows[] = {
      {6,
       "1944 Mustang",
       {{{0, 0, 0}, {38, 50, 72}, {126, 138, 162}, {255, 255, 255}, {255, 152, 0}}}},
      {7,
       "Afternoon Chai",
       {{{207, 194, 145}, {255, 246, 197}, {161, 232, 217}, {255, 113, 44}, {105, 93, 70}}}},
      {8,
       "Appalachian Spring",
       {{{194, 71, 4}, {217, 204, 60}, {255, 235, 121}, {160, 224, 169}, {0, 173, 167}}}},
      {9,
       "Birdfolio Blues",
       {{{43, 58, 66}, {63, 87, 101}, {189, 212, 222}, {239, 239, 239}, {255, 83, 13}}}},
      {10,
       "Cherry Cheesecake",
       {{{185, 18, 27}, {76, 27, 27}, {246, 228, 151}, {252, 250, 225}, {189, 141, 70}}}},
      {11,
       "Cote Azur",
       {{{0, 88, 95}, {0, 147, 147}, {255, 255, 196}, {240, 237, 187}, {255, 56, 0}}}},
      {12,
       "Firenze",
       {{{70, 137, 102}, {255, 240, 165}, {255, 176, 59}, {182, 73, 38}, {142, 40, 0}}}},
      {13,
       "Friends and Foes",
       {{{47, 41, 51}, {1, 162, 166}, {41, 217, 194}, {189, 242, 113}, {255, 255, 166}}}},
      {14,
       "Gettysburg",
       {{{150, 45, 62}, {52, 54, 66}, {151, 156, 156}, {242, 235, 199}, {52, 136, 153}}}},
      {15,
       "Granny Smith",
       {{{133, 219, 24}, {205, 232, 85}, {245, 246, 212}, {167, 197, 32}, {73, 63, 11}}}},
      {16,
       "Harbor",
       {{{213, 251, 255}, {159, 188, 191}, {100, 118, 120}, {47, 55, 56}, {89, 216, 230}}}},
      {17,
       "Herbs and Spice",
       {{{90, 31, 0}, {209, 87, 13}, {253, 231, 146}, {71, 119, 37}, {169, 204, 102}}}},
      {18,
       "Honey Pot",
       {{{16, 91, 99}, {255, 250, 213}, {255, 211, 78}, {219, 158, 54}, {189, 73, 50}}}},
      {19,
       "Japanese Garden",
       {{{216, 202, 168}, {92, 131, 47}, {40, 73, 7}, {56, 37, 19}, {54, 57, 66}}}},
      {20,
       "Neutral Blue",
       {{{252, 255, 245}, {209, 219, 189}, {145, 170, 157}, {62, 96, 111}, {25, 52, 65}}}},
      {21,
       "Ocean Sunset",
       {{{64, 89, 82}, {156, 155, 122}, {255, 211, 147}, {255, 151, 79}, {245, 79, 41}}}},
      {22, "Oddend", {{{0, 0, 0}, {51, 51, 51}, {255, 53, 139}, {1, 176, 240}, {174, 238, 0}}}},
      {23,
       "Optimist",
       {{{108, 110, 88}, {62, 66, 58}, {65, 115, 120}, {164, 207, 190}, {244, 247, 217}}}},
      {24,
       "Orange on Gray",
       {{{255, 248, 227}, {204, 204, 159}, {51, 51, 45}, {159, 180, 204}, {219, 65, 5}}}},
      {25,
       "Orange on Olive",
       {{{180, 175, 145}, {120, 119, 70}, {64, 65, 30}, {50, 51, 29}, {192, 48, 0}}}},
      {26,
       "Pear Lemon Fizz",
       {{{4, 191, 191}, {202, 252, 216}, {247, 233, 103}, {169, 207, 84}, {88, 143, 39}}}},
      {27,
       "Phaedra",
       {{{255, 97, 56}, {255, 255, 157}, {190, 235, 159}, {121, 189, 143}, {0, 163, 136}}}},
      {28,
       "Pistachio",
       {{{176, 204, 153}, {103, 126, 82}, {183, 202, 121}, {246, 232, 177}, {137, 114, 91}}}},
      {29,
       "Salmon on Ice",
       {{{62, 69, 76}, {33, 133, 197}, {126, 206, 253}, {255, 246, 229}, {255, 127, 102}}}},
      {30,
       "Sandy Stone Beach Ocean Diver",
       {{{230, 226, 175}, {167, 163, 126}, {239, 236, 202}, {4, 99, 128}, {0, 47, 47}}}},
      {31,
       "Sea Wolf",
       {{{220, 53, 34}, {217, 203, 158}, {55, 65, 64}, {42, 44, 43}, {30, 30, 32}}}},
      {32,
       "Tech Office",
       {{{89, 82, 65}, {184, 174, 156}, {255, 255, 255}, {172, 207, 204}, {138, 9, 23}}}},
      {33,
       "Vitamin C",
       {{{0, 67, 88}, {31, 138, 112}, {190, 219, 57}, {255, 225, 26}, {253, 116, 0}}}},
      {34,
       "Watermelon",
       {{{125, 138, 46}, {201, 215, 135}, {255, 255, 255}, {255, 192, 169}, {255, 133, 152}}}},
      {35,
       "Zen and Tea",
       {{{16, 34, 13}, {149, 171, 99}, {189, 214, 132}, {226, 240, 214}, {246, 255, 224}}}},
  };
  // Stops the build when a palette is added to the count without a row here. The loop below runs
  // over the rows and would not notice the gap.
  static_assert(std::size(rows) == kPaletteThemeCount);
  const std::vector<std::string> items = PopupItems(kColorThemeItems);
  // The last palette theme is also the last popup item. This has to be an ASSERT, since the lines
  // below index into items and a shorter list would be read past its end.
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kLastPaletteTheme));
  // Theme values count from 1 and the vector from 0, hence the - 1.
  EXPECT_EQ(items[kThemeRandom - 1], "Random");
  // The separator takes up an item number of its own, so dropping it would shift each theme after
  // it by one.
  EXPECT_EQ(items[kThemeSeparator - 1], "(-");
  int theme = kFirstPaletteTheme;
  for (const PaletteRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.theme << " " << row.name);
    EXPECT_EQ(row.theme, theme++);  // the rows themselves leave no theme out
    // Theme 6, for example, must find "1944 Mustang" at index 5.
    EXPECT_EQ(items[static_cast<std::size_t>(row.theme - 1)], row.name);
    const Palette* palette = PaletteForTheme(row.theme);
    // Ends the test on a missing palette, because the loop below dereferences the pointer.
    ASSERT_NE(palette, nullptr);
    for (std::size_t i = 0; i < row.colours.size(); ++i) {
      // Adds the colour, counted from 1, to the theme and name already in the failure message.
      SCOPED_TRACE(::testing::Message() << "colour " << i + 1);
      const Rgb8& got = (*palette)[i];
      EXPECT_EQ(got.red, row.colours[i].red);
      EXPECT_EQ(got.green, row.colours[i].green);
      EXPECT_EQ(got.blue, row.colours[i].blue);
    }
  }
}

TEST(Palettes, LookupCoversExactlyThePaletteThemes) {
  // 5 and 36 are the direct neighbours of the palette range 6 to 35; the others lie further out.
  for (int theme : {-1, 0, 1, 4, 5, 36, 1000}) {
    EXPECT_EQ(PaletteForTheme(theme), nullptr) << theme;
  }
  for (int theme = kFirstPaletteTheme; theme <= kLastPaletteTheme; ++theme) {
    // Compares addresses, not colours: the lookup must return the table's own row. Theme 6 is row
    // 0 and theme 35 is row 29.
    EXPECT_EQ(PaletteForTheme(theme),
              &kPalettes[static_cast<std::size_t>(theme - kFirstPaletteTheme)].colours)
        << theme;
  }
}

}  // namespace
}  // namespace chainrig
