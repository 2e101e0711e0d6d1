#include "resources/banner.h"

#include <array>
#include <string_view>

namespace chainrig {
namespace {

// The title in a 5 by 7 block font, drawn at kScale pixels a cell.
struct Glyph {
  char letter;
  std::array<std::string_view, 7> rows;
};

constexpr std::array<Glyph, 7> kGlyphs{{
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
}};

constexpr std::string_view kTitle = "CHAINRIG";
constexpr int kScale = 3;
constexpr int kLetterGap = 1;  // in cells
constexpr int kTitleTop = (kBannerHeight - 7 * kScale) / 2;

constexpr const Glyph& GlyphOf(char letter) {
  for (const Glyph& g : kGlyphs) {
    if (g.letter == letter) return g;
  }
  throw "letter missing from the banner font";  // fails the constant evaluation
}

constexpr int TitleWidth() {
  int cells = 0;
  for (char c : kTitle) cells += static_cast<int>(GlyphOf(c).rows[0].size()) + kLetterGap;
  return (cells - kLetterGap) * kScale;
}

constexpr int kTitleLeft = (kBannerWidth - TitleWidth()) / 2;

// Coverage is built in doubles so overlapping links can cut gaps into one another, then quantised.
using Coverage = std::array<double, static_cast<std::size_t>(kBannerWidth) * kBannerHeight>;

constexpr double Sqrt(double x) {
  if (x <= 0) return 0;
  double g = x < 1 ? 1 : x;
  for (int i = 0; i < 64; ++i) {
    const double next = 0.5 * (g + x / g);
    if (next >= g) break;
    g = next;
  }
  return g;
}

constexpr double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Distance from a pixel centre to the horizontal segment from (x0, y) to (x1, y).
constexpr double DistanceToSpan(double px, double py, double x0, double x1, double y) {
  const double dx = px < x0 ? x0 - px : (px > x1 ? px - x1 : 0);
  const double dy = py - y;
  return Sqrt(dx * dx + dy * dy);
}

// A chain link seen face on: the outline of a stadium around a horizontal span.
struct Ring {
  double x0, x1, y, radius, halfStroke;
};
// A link seen edge on: a filled capsule.
struct Bar {
  double x0, x1, y, radius;
};

constexpr double RingCoverage(const Ring& r, double px, double py, double grow) {
  const double d = DistanceToSpan(px, py, r.x0, r.x1, r.y);
  const double off = d > r.radius ? d - r.radius : r.radius - d;
  return Clamp01(r.halfStroke + grow + 0.5 - off);
}

constexpr double BarCoverage(const Bar& b, double px, double py, double grow) {
  return Clamp01(b.radius + grow + 0.5 - DistanceToSpan(px, py, b.x0, b.x1, b.y));
}

enum class Op { kPaint, kCut };

template <typename Shape, typename Fn>
constexpr void Apply(Coverage& cov, const Shape& s, double reach, Op op, Fn coverage) {
  const int xa = static_cast<int>(s.x0 - reach) - 1;
  const int xb = static_cast<int>(s.x1 + reach) + 1;
  const int ya = static_cast<int>(s.y - reach) - 1;
  const int yb = static_cast<int>(s.y + reach) + 1;
  for (int y = ya < 0 ? 0 : ya; y <= yb && y < kBannerHeight; ++y) {
    for (int x = xa < 0 ? 0 : xa; x <= xb && x < kBannerWidth; ++x) {
      const double c = coverage(x + 0.5, y + 0.5);
      if (c <= 0) continue;
      double& a = cov[static_cast<std::size_t>(y) * kBannerWidth + x];
      a = op == Op::kPaint ? (c > a ? c : a) : a * (1 - c);
    }
  }
}

constexpr double kGap = 1.0;  // clear space where one link passes behind another

constexpr void PaintRing(Coverage& cov, const Ring& r) {
  const double reach = r.radius + r.halfStroke + kGap + 1;
  Apply(cov, r, reach, Op::kCut, [&](double x, double y) { return RingCoverage(r, x, y, kGap); });
  Apply(cov, r, reach, Op::kPaint, [&](double x, double y) { return RingCoverage(r, x, y, 0); });
}

constexpr void PaintBar(Coverage& cov, const Bar& b) {
  const double reach = b.radius + kGap + 1;
  Apply(cov, b, reach, Op::kCut, [&](double x, double y) { return BarCoverage(b, x, y, kGap); });
  Apply(cov, b, reach, Op::kPaint, [&](double x, double y) { return BarCoverage(b, x, y, 0); });
}

// Two face-on links joined by edge-on ones, leading in from the edge towards the title. Each bar
// is painted between its rings' strokes so it passes in front of one and behind the other.
constexpr void PaintChain(Coverage& cov, double outer, double dir) {
  constexpr double kMid = kBannerHeight / 2.0;
  auto at = [&](double a, double b) {
    return dir > 0 ? std::array{outer + a, outer + b} : std::array{outer - b, outer - a};
  };
  const auto r1 = at(12, 17);
  const auto r2 = at(34, 39);
  const auto b0 = at(3, 9);
  const auto b1 = at(20, 31);
  const auto b2 = at(42, 49);
  PaintBar(cov, {b0[0], b0[1], kMid, 1.6});
  PaintRing(cov, {r1[0], r1[1], kMid, 5.2, 1.3});
  PaintBar(cov, {b1[0], b1[1], kMid, 1.6});
  PaintRing(cov, {r2[0], r2[1], kMid, 5.2, 1.3});
  PaintBar(cov, {b2[0], b2[1], kMid, 1.6});
}

constexpr void PaintTitle(Coverage& cov) {
  int left = kTitleLeft;
  for (char c : kTitle) {
    const Glyph& g = GlyphOf(c);
    const int cells = static_cast<int>(g.rows[0].size());
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < cells; ++col) {
        if (g.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != '#') continue;
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            const int x = left + col * kScale + dx;
            const int y = kTitleTop + row * kScale + dy;
            cov[static_cast<std::size_t>(y) * kBannerWidth + x] = 1;
          }
        }
      }
    }
    left += (cells + kLetterGap) * kScale;
  }
}

constexpr std::array<std::uint8_t, kBannerBytes> MakeBanner() {
  Coverage cov{};
  PaintTitle(cov);
  PaintChain(cov, 2, 1);
  PaintChain(cov, kBannerWidth - 2, -1);
  std::array<std::uint8_t, kBannerBytes> px{};
  for (std::size_t i = 0; i < cov.size(); ++i) {
    // Coverage is never negative, and std::lround is not constexpr.
    const auto alpha =
        static_cast<std::uint8_t>(cov[i] * 255 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    if (alpha == 0) continue;
    px[i * 4 + 0] = 255;
    px[i * 4 + 1] = 255;
    px[i * 4 + 2] = 255;
    px[i * 4 + 3] = alpha;
  }
  return px;
}

constexpr std::array<std::uint8_t, kBannerBytes> kBanner = MakeBanner();

}  // namespace

std::span<const std::uint8_t> BannerPixels() {
  return kBanner;
}

}  // namespace chainrig
