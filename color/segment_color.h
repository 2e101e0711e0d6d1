#pragma once

#include <functional>

#include "color/color_types.h"
#include "color/palettes.h"

namespace chainrig {

// "Color Theme" popup values below the palettes; the separator entry takes value 5.
inline constexpr int kThemeSingleColor = 1;
inline constexpr int kThemeGradient = 2;
inline constexpr int kThemeHueShift = 3;
inline constexpr int kThemeRandom = 4;
inline constexpr int kThemeSeparator = 5;

// Largest value of the 15-bit pseudo-random generator.
inline constexpr int kRandomDrawMax = 32767;

struct ThemeChoice {
  int colorTheme;
  Rgb8 startColor;
  Rgb8 endColor;
};

// Colour of segment k of n from one palette; n below 1 counts as 1.
ColorValue PaletteColor(const Palette& palette, int k, int n);

// Colour of segment k (0-based) of a rig of n segments; n below 1 counts as 1. nextDraw yields
// the generator's next value 0 .. kRandomDrawMax and is called, three times, only for the Random
// theme, which needs it set.
ColorValue SegmentColor(const ThemeChoice& choice, int k, int n,
                        const std::function<int()>& nextDraw);

}  // namespace chainrig
