// The Effect Controls panel as the host shows it: an RGBA picture the drawing suites paint into.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/pf_types.h"

namespace chainrig::sim {

class Canvas {
 public:
  static constexpr std::array<uint8_t, 4> kPanel = {35, 35, 35, 255};

  Canvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Red, green, blue, alpha of a pixel.
  std::array<uint8_t, 4> At(int x, int y) const;
  const std::vector<uint8_t>& Rgba() const { return rgba_; }
  void Clear();
  // Paints a straight-alpha BGRA image with its top-left corner at (left, top), scaled in opacity.
  void DrawBgra(const uint8_t* bgra, int width, int height, int rowBytes, float left, float top,
                float opacity);

 private:
  int width_, height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace chainrig::sim
