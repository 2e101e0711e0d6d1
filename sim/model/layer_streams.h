// The property groups every new layer has, with their defaults, and the streams the layer suite
// names by number.
#pragma once

#include <memory>

#include "host/aegp_types.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

// A new layer's root group: Marker, then Transform and Material Options with their streams in
// dump order. The anchor point defaults to the middle of the layer's source, the position to the
// middle of the composition; hosts before Appears in Reflections make layers without it.
std::unique_ptr<Stream> MakeLayerRoot(double anchorX, double anchorY, double posX, double posY,
                                      bool appearsInReflections);

// The stream of a layer's root group that the layer suite numbers so, or null.
Stream* FindLayerStream(Stream& root, AEGP_LayerStream which);

}  // namespace chainrig::sim
