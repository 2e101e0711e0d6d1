// The generator behind the rig tag and the Random colour theme. The C library's rand() yields
// 15 bits on Windows and 31 on Linux, so the rig keeps a generator of its own that yields the
// same 15-bit sequence for a seed on every platform.
#pragma once

#include <cstdint>

namespace chainrig {

class RandomDraws {
 public:
  // The Create command seeds with the calendar time in whole seconds, cut to its low 32 bits
  // (static_cast<std::uint32_t>, which wraps rather than overflows).
  explicit RandomDraws(std::uint32_t seed) : state_(seed) {}

  // The next value, 0 .. kRandomDrawMax (color/segment_color.h).
  int Next();

 private:
  std::uint32_t state_;
};

}  // namespace chainrig
