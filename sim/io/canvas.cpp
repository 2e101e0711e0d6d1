/*
 * Holds an RGBA picture as one row-by-row byte vector and blends BGRA images over it. The
 * constructor and Clear fill it with the panel colour; each DrawBgra then blends over what earlier
 * draws left, so their order matters.
 */
#include "sim/io/canvas.h"

#include <cmath>

namespace chainrig::sim {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  Clear();
}

std::array<uint8_t, 4> Canvas::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

void Canvas::Clear() {
  rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    for (int c = 0; c < 4; ++c) {
      rgba_[i + c] = kPanel[c];
    }
  }
}

void Canvas::DrawBgra(const uint8_t* bgra, int width, int height, int rowBytes, float left,
                      float top, float opacity) {
  const int x0 = static_cast<int>(std::lround(left));
  const int y0 = static_cast<int>(std::lround(top));
  for (int y = 0; y < height; ++y) {
    const int cy = y0 + y;
    // Parts that fall outside the canvas are skipped, so left and top may be negative.
    if (cy < 0 || cy >= height_) {
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const int cx = x0 + x;
      if (cx < 0 || cx >= width_) {
        continue;
      }
      const uint8_t* src = bgra + static_cast<std::ptrdiff_t>(y) * rowBytes + x * 4;
      const float a = (src[3] / 255.0f) * opacity;
      uint8_t* dst = &rgba_[(static_cast<std::size_t>(cy) * width_ + cx) * 4];
      const uint8_t rgb[3] = {src[2], src[1], src[0]};
      for (int c = 0; c < 3; ++c) {
        // Source-over blend: 200 at full alpha and opacity 0.5 over 35 gives 100 + 17.5, rounded
        // to 118. The result is sure to fit a byte while opacity stays within 0 to 1.
        dst[c] = static_cast<uint8_t>(std::lround(rgb[c] * a + dst[c] * (1.0f - a)));
      }
      dst[3] = static_cast<uint8_t>(std::lround(255.0f * a + dst[3] * (1.0f - a)));
    }
  }
}

}  // namespace chainrig::sim
