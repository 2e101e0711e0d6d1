// What an expression's transform object offers: each property by the expression language's name
// and the layer stream it reads. runtime.js makes the Transform's getters from this table, and
// the engine finds each stream by the layer suite's number for it.
#pragma once

#include "engine/spidermonkey.h"

namespace chainrig::engine {

// A plain object mapping each property's name to its stream's number, in the current realm;
// nullptr when the engine is out of memory.
JSObject* NewTransformProperties(JSContext* cx);

}  // namespace chainrig::engine
