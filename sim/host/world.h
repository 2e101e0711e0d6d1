// A pixel world the host owns: the input and output layers of a render.
#pragma once

#include <vector>

#include "host/pf_types.h"

namespace chainrig::sim {

class World {
 public:
  World(A_long width, A_long height) { Resize(width, height); }
  // Resizing drops the old picture: every pixel starts with all four channels zero. The vector is
  // sized before def_ takes its pointer, because assign may move the buffer, so pointers and
  // references taken earlier must not be used afterwards.
  void Resize(A_long width, A_long height) {
    pixels_.assign(static_cast<std::size_t>(width) * height, PF_Pixel{0, 0, 0, 0});
    def_ = PF_EffectWorld{};
    def_.data = pixels_.data();
    def_.width = width;
    def_.height = height;
    // Rows are packed without padding, which lets At step by width instead of rowbytes.
    def_.rowbytes = width * static_cast<A_long>(sizeof(PF_Pixel));
    def_.extent_hint = {0, 0, width, height};
  }
  PF_Pixel& At(A_long x, A_long y) { return pixels_[static_cast<std::size_t>(y) * def_.width + x]; }
  const PF_Pixel& At(A_long x, A_long y) const {
    return pixels_[static_cast<std::size_t>(y) * def_.width + x];
  }
  A_long Width() const { return def_.width; }
  A_long Height() const { return def_.height; }
  PF_EffectWorld& Def() { return def_; }
  const std::vector<PF_Pixel>& Pixels() const { return pixels_; }

 private:
  std::vector<PF_Pixel> pixels_;
  PF_EffectWorld def_{};
};

}  // namespace chainrig::sim
