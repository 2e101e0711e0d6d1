/*
 * Pins the property names once into JsNames, then finds them again through the context's private
 * pointer.
 */
#include "engine/js_names.h"

#include "engine/js_engine.h"

namespace chainrig::engine {

bool PinNames(JSContext* cx, JsNames& names) {
  for (auto [id, name] :
       {std::pair{&names.time, "time"}, std::pair{&names.value, "value"},
        std::pair{&names.closed, "closed"}, std::pair{&names.vertices, "vertices"},
        std::pair{&names.inTangents, "inTangents"}, std::pair{&names.outTangents, "outTangents"}}) {
    JSString* atom = JS_AtomizeAndPinString(cx, name);
    if (atom == nullptr) {
      return false;
    }
    *id = JS::PropertyKey::fromPinnedString(atom);
  }
  return true;
}

// The cast holds only where the context's private pointer is its JsEngine.
const JsNames& NamesOf(JSContext* cx) {
  return static_cast<const JsEngine*>(JS_GetContextPrivate(cx))->Names();
}

}  // namespace chainrig::engine
