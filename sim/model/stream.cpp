/*
 * Evaluates and edits keyed properties. A stream without keys answers with its static value; one
 * with keys holds the first and last key's values outside their range and blends between
 * neighbours inside it. Insertion relies on that evaluation for the new key's value, and both
 * expect the keys sorted by time, so code that writes key times directly must call SortKeys before
 * evaluating or inserting.
 */
#include "sim/model/stream.h"

#include <algorithm>
#include <utility>

namespace chainrig::sim {
namespace {

// The value fraction at a time fraction of a span between two keys. A bezier side eases: the span
// is the cubic Bezier through (0, 0), (1/3, y1), (2/3, y2), (1, 1), whose time coordinate runs
// linearly, so the time fraction is the curve's own parameter.
double SpanFraction(bool easeOut, bool easeIn, double s) {
  if (!easeOut && !easeIn) {
    return s;
  }
  // Eased on both sides, the fraction 0.25 gives 3 * 0.75 * 0.0625 + 0.015625 = 0.15625, a slow
  // start. The thirds on a side that does not ease keep the curve leaving or arriving at the
  // linear slope.
  const double y1 = easeOut ? 0.0 : 1.0 / 3.0;
  const double y2 = easeIn ? 1.0 : 2.0 / 3.0;
  const double r = 1.0 - s;
  return 3 * r * r * s * y1 + 3 * r * s * s * y2 + s * s * s;
}

double Lerp(double a, double b, double f) {
  return a + (b - a) * f;
}

}  // namespace

std::unique_ptr<Stream> MakeStream(SharedName matchName, SharedName name, ValueKind kind,
                                   Value value) {
  auto stream = std::make_unique<Stream>();
  stream->matchName = matchName;
  stream->name = name;
  stream->kind = kind;
  stream->value = std::move(value);
  return stream;
}

Value Stream::ValueAt(double layerTime) const {
  if (keys.empty()) {
    return value;
  }
  if (layerTime <= keys.front().time) {
    return keys.front().value;
  }
  if (layerTime >= keys.back().time) {
    return keys.back().value;
  }
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    if (layerTime == b.time) {
      return b.value;
    }
    if (layerTime < b.time) {
      // A hold key keeps its value right up to the next key. The second test keeps the division
      // below from a zero or negative span.
      if (a.outInterp == AEGP_KeyInterp_HOLD || b.time <= a.time) {
        return a.value;
      }
      const double f =
          SpanFraction(a.outInterp == AEGP_KeyInterp_BEZIER, b.inInterp == AEGP_KeyInterp_BEZIER,
                       (layerTime - a.time) / (b.time - a.time));
      Value v = a.value;
      for (std::size_t k = 0; k < v.n.size(); ++k) {
        v.n[k] = Lerp(a.value.n[k], b.value.n[k], f);
      }
      // Vertices blend only in pairs, so with unequal counts the earlier key's shape stands until
      // the next key. The closed flag is the earlier key's in either case.
      if (a.value.mask.vertices.size() == b.value.mask.vertices.size()) {
        for (std::size_t k = 0; k < v.mask.vertices.size(); ++k) {
          const AEGP_MaskVertex& va = a.value.mask.vertices[k];
          const AEGP_MaskVertex& vb = b.value.mask.vertices[k];
          v.mask.vertices[k] = {Lerp(va.x, vb.x, f),
                                Lerp(va.y, vb.y, f),
                                Lerp(va.tan_in_x, vb.tan_in_x, f),
                                Lerp(va.tan_in_y, vb.tan_in_y, f),
                                Lerp(va.tan_out_x, vb.tan_out_x, f),
                                Lerp(va.tan_out_y, vb.tan_out_y, f)};
        }
      }
      return v;
    }
  }
  return keys.back().value;
}

A_long Stream::InsertKey(double layerTime) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].time == layerTime) {
      return static_cast<A_long>(i);
    }
  }
  Keyframe key;
  key.time = layerTime;
  // Sampled before the insertion, while the neighbours still define the value here. Both sides of
  // the new key take the default linear interpolation.
  key.value = ValueAt(layerTime);
  auto pos = std::upper_bound(keys.begin(), keys.end(), layerTime,
                              [](double t, const Keyframe& k) { return t < k.time; });
  pos = keys.insert(pos, key);
  return static_cast<A_long>(pos - keys.begin());
}

void Stream::SortKeys() {
  // Stable, so keys at equal times keep their relative order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

std::unique_ptr<Stream> CloneStream(const Stream& stream) {
  auto copy = std::make_unique<Stream>();
  copy->matchName = stream.matchName;
  copy->name = stream.name;
  copy->dumpKey = stream.dumpKey;
  copy->kind = stream.kind;
  copy->value = stream.value;
  copy->keys = stream.keys;
  copy->expression = stream.expression;
  copy->hidden = stream.hidden;
  copy->timeVarying = stream.timeVarying;
  // The children are uniquely owned, so each has to be cloned in turn.
  for (const auto& child : stream.children) {
    copy->children.push_back(CloneStream(*child));
  }
  return copy;
}

}  // namespace chainrig::sim
