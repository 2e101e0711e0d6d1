#include "color/segment_color.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "color/hsl.h"

namespace chainrig {

namespace {

constexpr double kChannelMax = 255.0;

// No value without a rule reaches us through the controls; a fixed mid grey keeps the rig
// reproducible should one ever do.
constexpr ColorValue kNoRuleColor{.alpha = 1.0, .red = 0.5, .green = 0.5, .blue = 0.5};

ColorValue FromRgb8(const Rgb8& c) {
  return ColorValue{.alpha = 1.0,
                    .red = c.red / kChannelMax,
                    .green = c.green / kChannelMax,
                    .blue = c.blue / kChannelMax};
}

double GradientChannel(uint8_t start, uint8_t end, int segment, int n) {
  const double s = start / kChannelMax;
  const double e = end / kChannelMax;
  return s + (segment * (e - s)) / (n - 1);
}

double MidpointChannel(uint8_t a, uint8_t b) {
  return (int{a} + int{b}) / 2.0 / kChannelMax;
}

}  // namespace

ColorValue PaletteColor(const Palette& palette, int segment, int n) {
  n = std::max(n, 1);
  const double pos = (5.0 / n) * segment;
  // Clamped on both sides (and before the integer conversion) so that a segment outside 0 .. n - 1
  // still picks a palette colour; for segment in range this is the plain floor / ceiling.
  const double last = kPaletteSize - 1;
  const auto lo = static_cast<std::size_t>(std::clamp(std::floor(pos), 0.0, last));
  const auto hi = static_cast<std::size_t>(std::clamp(std::ceil(pos), 0.0, last));
  if (lo == hi) {
    return FromRgb8(palette[lo]);
  }
  // The midpoint of the neighbours, not a blend weighted by the fraction of pos.
  const Rgb8& a = palette[lo];
  const Rgb8& b = palette[hi];
  return ColorValue{.alpha = 1.0,
                    .red = MidpointChannel(a.red, b.red),
                    .green = MidpointChannel(a.green, b.green),
                    .blue = MidpointChannel(a.blue, b.blue)};
}

ColorValue SegmentColor(const ThemeChoice& choice, int segment, int n,
                        const std::function<int()>& nextDraw) {
  n = std::max(n, 1);
  switch (choice.colorTheme) {
    case kThemeSingleColor:
      return FromRgb8(choice.startColor);
    case kThemeGradient: {
      if (n == 1) {
        return FromRgb8(choice.startColor);
      }
      const Rgb8& s = choice.startColor;
      const Rgb8& e = choice.endColor;
      return ColorValue{.alpha = 1.0,
                        .red = GradientChannel(s.red, e.red, segment, n),
                        .green = GradientChannel(s.green, e.green, segment, n),
                        .blue = GradientChannel(s.blue, e.blue, segment, n)};
    }
    case kThemeHueShift:
      return HslToRgb(static_cast<double>(segment) / n, 0.5, 0.5);
    case kThemeRandom: {
      // Separate statements: the draws must go to red, green and blue in that order.
      const double red = nextDraw() / static_cast<double>(kRandomDrawMax);
      const double green = nextDraw() / static_cast<double>(kRandomDrawMax);
      const double blue = nextDraw() / static_cast<double>(kRandomDrawMax);
      return ColorValue{.alpha = 1.0, .red = red, .green = green, .blue = blue};
    }
    default:
      break;
  }
  if (const Palette* palette = PaletteForTheme(choice.colorTheme)) {
    return PaletteColor(*palette, segment, n);
  }
  return kNoRuleColor;
}

}  // namespace chainrig
