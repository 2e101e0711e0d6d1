#pragma once

#include <functional>

#include "color/color_types.h"
#include "color/palettes.h"

namespace chainrig {

// "Color Theme" popup values below the palettes, which follow the separator from
// kFirstPaletteTheme on.
enum ColorThemeChoice : int {
  kThemeSingleColor = 1,
  kThemeGradient,
  kThemeHueShift,
  kThemeRandom,
  kThemeSeparator,
};
inline constexpr const char* kColorThemeItems =
    "Single Color|Gradient|Hue Shift|Random|(-|1944 Mustang|Afternoon Chai|Appalachian Spring|"
    "Birdfolio Blues|Cherry Cheesecake|Cote Azur|Firenze|Friends and Foes|Gettysburg|Granny "
    "Smith|Harbor|Herbs and Spice|Honey Pot|Japanese Garden|Neutral Blue|Ocean Sunset|Oddend|"
    "Optimist|Orange on Gray|Orange on Olive|Pear Lemon Fizz|Phaedra|Pistachio|Salmon on Ice|"
    "Sandy Stone Beach Ocean Diver|Sea Wolf|Tech Office|Vitamin C|Watermelon|Zen and Tea";

// Largest value of the 15-bit pseudo-random generator.
inline constexpr int kRandomDrawMax = 32767;

struct ThemeChoice {
  int colorTheme;
  Rgb8 startColor;
  Rgb8 endColor;
};

// Colour of the 0-based segment of n from one palette; n below 1 counts as 1.
ColorValue PaletteColor(const Palette& palette, int segment, int n);

// Colour of the 0-based segment of a rig of n segments; n below 1 counts as 1. nextDraw yields
// the generator's next value 0 .. kRandomDrawMax and is called, three times, only for the Random
// theme, which needs it set.
ColorValue SegmentColor(const ThemeChoice& choice, int segment, int n,
                        const std::function<int()>& nextDraw);

}  // namespace chainrig
