#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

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

namespace detail {

inline constexpr std::string_view kColorThemeLeadItems =
    "Single Color|Gradient|Hue Shift|Random|(-";

constexpr std::size_t ColorThemeItemsSize() {
  std::size_t size = kColorThemeLeadItems.size() + 1;  // and the terminating zero
  for (const NamedPalette& palette : kPalettes) {
    size += 1 + std::string_view(palette.name).size();
  }
  return size;
}

constexpr std::array<char, ColorThemeItemsSize()> MakeColorThemeItems() {
  std::array<char, ColorThemeItemsSize()> items{};
  std::size_t at = 0;
  for (const char c : kColorThemeLeadItems) {
    items[at++] = c;
  }
  for (const NamedPalette& palette : kPalettes) {
    items[at++] = '|';
    for (const char c : std::string_view(palette.name)) {
      items[at++] = c;
    }
  }
  return items;
}

inline constexpr std::array<char, ColorThemeItemsSize()> kColorThemeItemsText =
    MakeColorThemeItems();

}  // namespace detail

// The popup's items separated by '|': the choices above, the separator, then every palette's name.
inline constexpr const char* kColorThemeItems = detail::kColorThemeItemsText.data();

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
