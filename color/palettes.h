#pragma once

#include <array>

#include "color/color_types.h"

namespace chainrig {

inline constexpr int kPaletteSize = 5;
inline constexpr int kFirstPaletteTheme = 6;
inline constexpr int kLastPaletteTheme = 35;
inline constexpr int kPaletteThemeCount = kLastPaletteTheme - kFirstPaletteTheme + 1;

using Palette = std::array<Rgb8, kPaletteSize>;

// Row i belongs to "Color Theme" value kFirstPaletteTheme + i.
extern const std::array<Palette, kPaletteThemeCount> ColorThemePalettes;

// Null for a theme that is not a palette.
const Palette* PaletteForTheme(int theme);

}  // namespace chainrig
