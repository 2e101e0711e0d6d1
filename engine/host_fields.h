// The plain fields of the host's objects that an expression reads (a layer's index, a
// composition's frame duration, ...), each numbered once here: runtime.js is handed the numbers by
// name and the natives are handed them back, so that no read passes a field's name as a text.
#pragma once

#include "engine/spidermonkey.h"

namespace chainrig::engine {

enum class PropertyField { kPropertyIndex, kName };
enum class LayerField {
  kIndex,
  kName,
  kQuotedName,  // its name as every message quotes it
  kWidth,
  kHeight,
  kStartTime,
  kInPoint,
  kOutPoint,
  kParent
};
enum class SourceField { kName, kWidth, kHeight, kPixelAspect, kDuration };
enum class CompField {
  kName,
  kWidth,
  kHeight,
  kPixelAspect,
  kDuration,
  kFrameDuration,
  kNumLayers
};

// How many fields of that kind the table names, each numbered from 0.
template <typename Field>
int FieldCount();

// {property, layer, source, comp}, each mapping a field's name to its number, in the current
// realm; nullptr when the engine is out of memory.
JSObject* NewHostFields(JSContext* cx);

}  // namespace chainrig::engine
