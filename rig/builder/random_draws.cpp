#include "rig/builder/random_draws.h"

#include "color/segment_color.h"

namespace chainrig {

// The Random colour theme divides by the largest value drawn.
static_assert(kRandomDrawMax == 0x7FFF);

// Linear congruential step of the classic 15-bit C library generator; unsigned arithmetic wraps
// modulo 2^32 by definition.
int RandomDraws::Next() {
  state_ = state_ * 214013u + 2531011u;
  return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

}  // namespace chainrig
