// The names of the properties the natives give the objects they make (a key, a mask path), pinned
// once per engine, so that making one looks no name up.
#pragma once

#include "engine/spidermonkey.h"

namespace chainrig::engine {

struct JsNames {
  jsid time;
  jsid value;
  jsid closed;
  jsid vertices;
  jsid inTangents;
  jsid outTangents;
};

// Pinned atoms live as long as the context's runtime and never move, so the ids need no rooting.
// False when the engine is out of memory.
bool PinNames(JSContext* cx, JsNames& names);

// The running engine's, from its context.
const JsNames& NamesOf(JSContext* cx);

}  // namespace chainrig::engine
