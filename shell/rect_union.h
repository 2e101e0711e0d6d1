/*
 * Grows bounding rectangles. A rectangle whose left reaches its right, or top its bottom, counts
 * as nothing: a non-empty destination ignores it, and an empty destination is overwritten with the
 * source.
 */
#pragma once

#include "host/pf_types.h"

namespace chainrig {

inline bool IsEmptyRect(const PF_LRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// Grows dst to cover src.
inline void UnionRect(const PF_LRect& src, PF_LRect& dst) {
  if (IsEmptyRect(dst)) {
    dst = src;
  } else if (!IsEmptyRect(src)) {
    dst.left = src.left < dst.left ? src.left : dst.left;
    dst.top = src.top < dst.top ? src.top : dst.top;
    dst.right = src.right > dst.right ? src.right : dst.right;
    dst.bottom = src.bottom > dst.bottom ? src.bottom : dst.bottom;
  }
}

}  // namespace chainrig
