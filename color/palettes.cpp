/*
 * Finds a theme's colours by its offset from the first palette theme, with null outside the range.
 */
#include "color/palettes.h"

#include <cstddef>

namespace chainrig {

const Palette* PaletteForTheme(int theme) {
  if (theme < kFirstPaletteTheme || theme > kLastPaletteTheme) {
    return nullptr;
  }
  return &kPalettes[static_cast<std::size_t>(theme - kFirstPaletteTheme)].colours;
}

}  // namespace chainrig
