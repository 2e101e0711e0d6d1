// The chosen colour theme reaches the segment solids.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

using Rgb = std::array<double, 3>;

// Makes one key more than there are segments, since a segment spans two neighbouring keys:
// Steps(3) puts keys at x 100, 200, 300 and 400, at times 0 to 3.
std::vector<PathKey> Steps(int segments) {
  std::vector<PathKey> keys;
  for (int i = 0; i <= segments; ++i) {
    keys.push_back({static_cast<double>(i), 100.0 + 100 * i, 500, 0});
  }
  return keys;
}

// The divisor has to stay a floating-point number; with a plain 255 the integer division would
// turn every channel below 255 into 0.
Rgb Channels(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

// Compares layer by layer in the precomp's own order, so expected[0] belongs to its first layer.
void ExpectSolidColors(const sim::Project& project, const std::vector<Rgb>& expected) {
  const sim::Item& precomp = *ItemsNamed(project, sim::ItemType::kComp, "Path Precomp").at(0);
  // The sizes must agree before the loop, which indexes both lists by the same b.
  ASSERT_EQ(precomp.layers.size(), expected.size());
  for (std::size_t b = 0; b < expected.size(); ++b) {
    SCOPED_TRACE(b);
    const AEGP_ColorVal& color = SourceOf(project, *precomp.layers[b]).color;
    EXPECT_EQ(color.alpha, 1.0);
    EXPECT_DOUBLE_EQ(color.red, expected[b][0]);
    EXPECT_DOUBLE_EQ(color.green, expected[b][1]);
    EXPECT_DOUBLE_EQ(color.blue, expected[b][2]);
  }
}

struct ThemeCase {
  const char* theme;
  std::vector<Rgb> colors;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing row.
void PrintTo(const ThemeCase& c, std::ostream* os) {
  *os << c.theme << ", " << c.colors.size() << " segments";
}

class Theme : public CreateTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(Theme, SolidsTakeTheThemesColors) {
  const ThemeCase& c = GetParam();
  // The row's colour count sets the path length: five colours give five segments and six keys.
  Open(PathScene(Steps(static_cast<int>(c.colors.size()))));
  // Alphas that must not reach the solids.
  SetColor("Start Color", PF_Pixel{7, 10, 20, 30});
  SetColor("End Color", PF_Pixel{0, 250, 240, 230});
  Choose("Color Theme", c.theme);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectSolidColors(project(), c.colors);
}

// Gradient's middle solid is halfway between the ends: red goes from 10 to 250, so it is 130/255.
// The last two rows expect fixed colours that owe nothing to the Start and End Color set above.
INSTANTIATE_TEST_SUITE_P(
    Themes, Theme,
    ::testing::Values(ThemeCase{"Single Color", {Channels(10, 20, 30), Channels(10, 20, 30)}},
                      ThemeCase{"Gradient",
                                {Channels(10, 20, 30),
                                 {10 / 255.0 + (250 / 255.0 - 10 / 255.0) / 2,
                                  20 / 255.0 + (240 / 255.0 - 20 / 255.0) / 2,
                                  30 / 255.0 + (230 / 255.0 - 30 / 255.0) / 2},
                                 Channels(250, 240, 230)}},
                      ThemeCase{"Hue Shift",
                                {{0.75, 0.25, 0.25}, {0.25, 0.75, 0.25}, {0.25, 0.25, 0.75}}},
                      ThemeCase{"1944 Mustang",
                                {Channels(0, 0, 0), Channels(38, 50, 72), Channels(126, 138, 162),
                                 Channels(255, 255, 255), Channels(255, 152, 0)}}));

TEST_F(CreateTest, RandomThemeTakesTheDrawsAfterTheTag) {
  Open(PathScene(Steps(3)));
  Choose("Color Theme", "Random");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  Draws draws(static_cast<std::uint32_t>(kClock));
  // Building the name advances draws past the tag, so this must run before the colours are drawn.
  EXPECT_EQ(MotionPathLayer(project()).name, RigLayerName(draws));
  std::vector<Rgb> expected;
  for (int b = 0; b < 3; ++b) {
    Rgb rgb{};
    for (double& channel : rgb) {
      // Each segment takes three draws in the order red, green, blue, nine in all here; one draw
      // too many or too few would shift every channel after it.
      channel = draws.Next() / 32767.0;
    }
    expected.push_back(rgb);
  }
  ExpectSolidColors(project(), expected);
}

}  // namespace
}  // namespace chainrig::testing
