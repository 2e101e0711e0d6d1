// A stream: a property of a layer, an effect or a mask, with its value, its keys and its
// expression; groups hold other streams.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "host/aegp_types.h"
#include "sim/model/enum_names.h"
#include "sim/model/expression_text.h"
#include "sim/model/shared_name.h"

namespace chainrig::sim {

enum class ValueKind { kNoData, kGroup, kOneD, kTwoD, kThreeD, kColor, kMask };

struct MaskShape {
  bool closed = true;
  std::vector<AEGP_MaskVertex> vertices;
};

// n holds the numbers of a value: one, two or three coordinates, or alpha, red, green, blue.
struct Value {
  std::array<double, 4> n{};
  MaskShape mask;
};

// How many of n a value of that kind holds: none for a mask, a group or no data.
constexpr int NumbersOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::kOneD:
      return 1;
    case ValueKind::kTwoD:
      return 2;
    case ValueKind::kThreeD:
      return 3;
    case ValueKind::kColor:
      return 4;
    default:
      return 0;
  }
}

// A key's interpolations as the dump names them; the first is a new key's.
inline constexpr EnumName<AEGP_KeyframeInterpolationType> kInterpolationNames[] = {
    {AEGP_KeyInterp_LINEAR, "linear"},
    {AEGP_KeyInterp_BEZIER, "bezier"},
    {AEGP_KeyInterp_HOLD, "hold"}};

struct Keyframe {
  double time = 0.0;  // layer time, seconds
  Value value;
  AEGP_KeyframeInterpolationType inInterp = AEGP_KeyInterp_LINEAR;
  AEGP_KeyframeInterpolationType outInterp = AEGP_KeyInterp_LINEAR;
};

struct Stream {
  SharedName matchName;
  SharedName name;
  SharedName dumpKey;  // the key of a layer stream in the project dump; empty for others
  ValueKind kind = ValueKind::kNoData;
  Value value;
  std::vector<Keyframe> keys;  // sorted by time
  ExpressionText expression;
  bool hidden = false;
  bool timeVarying = true;                        // false: the stream takes no keyframes
  std::vector<std::unique_ptr<Stream>> children;  // groups only

  bool HasData() const { return kind != ValueKind::kNoData && kind != ValueKind::kGroup; }
  Value ValueAt(double layerTime) const;
  // Inserts a key at that time holding the stream's value there; returns its index.
  A_long InsertKey(double layerTime);
  void SortKeys();
};

std::unique_ptr<Stream> MakeStream(SharedName matchName, SharedName name, ValueKind kind,
                                   Value value = {});
// A deep copy, children included.
std::unique_ptr<Stream> CloneStream(const Stream& stream);

}  // namespace chainrig::sim
