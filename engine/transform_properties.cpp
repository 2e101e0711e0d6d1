#include "engine/transform_properties.h"

#include "host/aegp_types.h"
#include "sim/model/layer_streams.h"

namespace chainrig::engine {
namespace {

struct TransformProperty {
  const char* name;  // as an expression reads it: transform.xRotation
  AEGP_LayerStream stream;
};

// In the order a text that lists them sees them; rotation is Z rotation by its 2-D name.
constexpr TransformProperty kTransformProperties[] = {
    {"anchorPoint", AEGP_LayerStream_ANCHORPOINT},
    {"position", AEGP_LayerStream_POSITION},
    {"scale", AEGP_LayerStream_SCALE},
    {"orientation", AEGP_LayerStream_ORIENTATION},
    {"xRotation", AEGP_LayerStream_ROTATE_X},
    {"yRotation", AEGP_LayerStream_ROTATE_Y},
    {"zRotation", AEGP_LayerStream_ROTATION},
    {"rotation", AEGP_LayerStream_ROTATION},
    {"opacity", AEGP_LayerStream_OPACITY},
};

}  // namespace

JSObject* NewTransformProperties(JSContext* cx) {
  JS::RootedObject properties(cx, JS_NewPlainObject(cx));
  if (!properties) {
    return nullptr;
  }
  for (const TransformProperty& property : kTransformProperties) {
    // The layer suite's number, which the engine finds the stream by without a text.
    JS::RootedValue number(cx, JS::Int32Value(property.stream));
    if (!JS_DefineProperty(cx, properties, property.name, number, JSPROP_ENUMERATE)) {
      return nullptr;
    }
  }
  return properties;
}

}  // namespace chainrig::engine
