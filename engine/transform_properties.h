// What an expression's transform object offers: each property by the expression language's name
// and the layer stream it reads. runtime.js makes the Transform's getters from this table; the
// streams' keys come from the project model's table of layer streams.
#pragma once

#include "engine/spidermonkey.h"

namespace chainrig::engine {

// A plain object mapping each property's name to its stream's dump key, in the current realm;
// nullptr when the engine is out of memory.
JSObject* NewTransformProperties(JSContext* cx);

}  // namespace chainrig::engine
