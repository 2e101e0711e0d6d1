/*
 * Carries stream values to the scripts and brings results back, checking them on the way back.
 * HandValue returns a plain number directly, but puts longer values and masks in buffers shared
 * with runtime.js and returns a marker for them. ReadValue first works out the result's form, then
 * takes the numbers from the result buffer, the shape buffer or a plain array that starts with its
 * form. Both directions use the same colour order and the same table of mask lists, so a change to
 * either affects reading and writing together. A result that does not fit comes back as a message,
 * with no exception.
 */
#include "engine/js_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "engine/js_engine.h"
#include "engine/object_model.h"
#include "engine/spidermonkey.h"

namespace chainrig::engine {
namespace {

// Model order (alpha, red, green, blue) to script order (red, green, blue, alpha) and back.
int ScriptSlot(sim::ValueKind kind, int i) {
  // The argument is the script's index in both directions: 0, 1, 2, 3 give the model slots 1, 2,
  // 3, 0. HandValue reads from the slot and ReadValue writes to it, so no inverse is needed.
  return kind == sim::ValueKind::kColor ? (i + 1) % 4 : i;
}

// An element of an array runtime.js made: its own data, so reading it runs nothing.
JS::Value Element(JSContext* cx, JS::HandleObject array, uint32_t i) {
  JS::RootedValue v(cx);
  // A failed read counts as undefined, which the callers refuse by its type. The exception is
  // cleared because they report a message of their own instead.
  if (!JS_GetElement(cx, array, i, &v)) {
    JS_ClearPendingException(cx);
    return JS::UndefinedValue();
  }
  return v;
}

// A boolean counts as 1 or 0; a string, null or undefined is not converted. NaN and infinity pass
// here, so the caller has to test for them.
std::optional<double> Number(const JS::Value& v) {
  if (v.isBoolean()) {
    return v.toBoolean() ? 1.0 : 0.0;
  }
  if (!v.isNumber()) {
    return std::nullopt;
  }
  return v.toNumber();
}

// Nothing for a value that is not an array as well as for a failed call; either way no exception
// is left pending.
std::optional<uint32_t> Length(JSContext* cx, JS::HandleObject array) {
  bool isArray = false;
  uint32_t length = 0;
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray ||
      !JS::GetArrayLength(cx, array, &length)) {
    JS_ClearPendingException(cx);
    return std::nullopt;
  }
  return length;
}

// Pairs [[x, y], ...] into the vertices.
std::optional<std::string> ReadPairs(JSContext* cx, const JS::Value& list, const char* name,
                                     std::vector<AEGP_MaskVertex>& vertices,
                                     double AEGP_MaskVertex::*x, double AEGP_MaskVertex::*y,
                                     bool required) {
  const std::string what = std::string("a mask shape's ") + name;
  if (!list.isObject()) {
    // A missing tangent list is no error: the vertices keep the tangents they were created with.
    if (list.isNullOrUndefined() && !required) {
      return std::nullopt;
    }
    return what + " must be an array of points";
  }
  JS::RootedObject array(cx, &list.toObject());
  const std::optional<uint32_t> count = Length(cx, array);
  if (!count) {
    return what + " must be an array of points";
  }
  // The required list sets the number of vertices, so it must be read before the tangents, which
  // have to match it: three tangents for four vertices are refused.
  if (required) {
    vertices.resize(*count);
  } else if (*count != vertices.size()) {
    return what + " must have one entry per vertex";
  }
  for (uint32_t i = 0; i < *count; ++i) {
    const JS::Value p = Element(cx, array, i);
    if (!p.isObject()) {
      return what + " must hold finite [x, y] pairs";
    }
    JS::RootedObject pair(cx, &p.toObject());
    const JS::Value px = Element(cx, pair, 0), py = Element(cx, pair, 1);
    // Elements past the second are not looked at. Unlike in Number, a boolean is refused here.
    if (!px.isNumber() || !py.isNumber() || !std::isfinite(px.toNumber()) ||
        !std::isfinite(py.toNumber())) {
      return what + " must hold finite [x, y] pairs";
    }
    vertices[i].*x = px.toNumber();
    vertices[i].*y = py.toNumber();
  }
  return std::nullopt;
}

// A mask shape's three lists of pairs, in the order every form of a shape holds them: the
// vertices first, which a shape must have, then its in and out tangents.
struct MaskList {
  const char* name;
  double AEGP_MaskVertex::*x;
  double AEGP_MaskVertex::*y;
};
// The order is part of the layout shared with runtime.js: ReadShape finds list l in slot l + 2 and
// requires list 0, and the flat forms hold the lists one after another in this order.
constexpr std::array<MaskList, 3> kMaskLists{{
    {"vertices", &AEGP_MaskVertex::x, &AEGP_MaskVertex::y},
    {"inTangents", &AEGP_MaskVertex::tan_in_x, &AEGP_MaskVertex::tan_in_y},
    {"outTangents", &AEGP_MaskVertex::tan_out_x, &AEGP_MaskVertex::tan_out_y},
}};

// The plain form is an array: the form, closed, the vertices, the in tangents, the out tangents.
// Only true itself closes the shape; a missing value leaves it open.
std::variant<sim::Value, std::string> ReadShape(JSContext* cx, JS::HandleObject result) {
  sim::Value out;
  out.mask.closed = Element(cx, result, 1).isTrue();
  auto& v = out.mask.vertices;
  for (std::size_t l = 0; l < kMaskLists.size(); ++l) {
    const MaskList& list = kMaskLists[l];
    if (auto error = ReadPairs(cx, Element(cx, result, static_cast<uint32_t>(l) + 2), list.name, v,
                               list.x, list.y, l == 0)) {
      return *error;
    }
  }
  return out;
}

// A shape as runtime.js put it in its buffer (JsEngine::ResultShape).
std::variant<sim::Value, std::string> ReadFlatShape(JsEngine& engine) {
  JSObject* buffer = engine.ResultShape();
  if (buffer == nullptr) {
    return std::string("the expression engine gave no result");
  }
  // The span points into the array's own memory, so nothing may collect until the last number is
  // copied out.
  const JS::AutoCheckCannotGC noGc;
  bool shared = false;
  const std::span<const double> b(JS_GetFloat64ArrayData(buffer, &shared, noGc),
                                  JS_GetTypedArrayLength(buffer));
  // The header is tested before the count is used as a size: a negative, fractional or NaN count
  // is refused.
  const bool sized = b.size() >= 4 && b[1] >= 0 && b[1] == std::floor(b[1]);
  const auto n = sized ? static_cast<std::size_t>(b[1]) : 0;
  const bool hasIn = sized && b[2] != 0, hasOut = sized && b[3] != 0;
  // Four header numbers, then two per vertex for each list held: 3 vertices with in tangents alone
  // need 4 + 2 * 3 * 2 = 16. A longer buffer is accepted and its tail ignored.
  if (!sized || b.size() < 4 + 2 * n * (1 + (hasIn ? 1 : 0) + (hasOut ? 1 : 0))) {
    return std::string("the expression engine gave no result");
  }
  sim::Value out;
  out.mask.closed = b[0] != 0;
  auto& vertices = out.mask.vertices;
  vertices.resize(n);
  std::size_t at = 4;
  const std::array<bool, 3> held{true, hasIn, hasOut};
  for (std::size_t l = 0; l < kMaskLists.size(); ++l) {
    // An absent list takes no room, so the position stays put: with 3 vertices and no in tangents,
    // the out tangents start at 4 + 6 = 10.
    for (std::size_t i = 0; held[l] && i < n; ++i) {
      vertices[i].*kMaskLists[l].x = b[at++];
      vertices[i].*kMaskLists[l].y = b[at++];
    }
  }
  return out;
}

}  // namespace

bool HandValue(JsEngine& engine, sim::ValueKind kind, const sim::Value& value,
               JS::MutableHandleValue out) {
  if (kind == sim::ValueKind::kMask) {
    const auto& vertices = value.mask.vertices;
    // Closed and the count, then three pairs per vertex: 4 vertices take 26 numbers. Both tangent
    // lists are written even where they are zero, so this layout has no flags for them, unlike a
    // result shape.
    JSObject* buffer = engine.MaskBuffer(2 + 6 * vertices.size());
    if (buffer == nullptr) {
      return false;
    }
    const JS::AutoCheckCannotGC noGc;
    bool shared = false;
    double* at = JS_GetFloat64ArrayData(buffer, &shared, noGc);
    *at++ = value.mask.closed ? 1 : 0;
    *at++ = static_cast<double>(vertices.size());
    for (const MaskList& list : kMaskLists) {
      for (const AEGP_MaskVertex& v : vertices) {
        *at++ = v.*list.x;
        *at++ = v.*list.y;
      }
    }
    out.setObject(*buffer);
    return true;
  }
  const int n = sim::NumbersOf(kind);
  if (n == 0) {
    out.setUndefined();
  } else if (n == 1) {
    out.setNumber(value.n[0]);
  } else {
    const JS::AutoCheckCannotGC noGc;
    const std::span<double> read = engine.Numbers(JsEngine::Buffer::kRead, noGc);
    // The count goes first, then the numbers in script order: a colour held as 1, 0.2, 0.4, 0.6 is
    // written as 4, 0.2, 0.4, 0.6, 1.
    read[0] = n;
    for (int i = 0; i < n; ++i) {
      read[1 + i] = value.n[ScriptSlot(kind, i)];
    }
    // Null sends runtime.js to the buffer, which it must read before another value is handed over,
    // as that overwrites it.
    out.setNull();
  }
  return true;
}

std::variant<sim::Value, std::string> ReadValue(JsEngine& engine, JS::HandleValue result,
                                                sim::ValueKind kind) {
  JSContext* cx = engine.cx();
  // A number, an array of numbers or a shape, as runtime.js put it in the engine's buffers: no
  // call for each element.
  const int tag = result.isInt32() ? result.toInt32() : -1;
  const bool numeric = tag == static_cast<int>(ResultForm::kNumbers);
  std::array<double, 5> numbers{};
  JS::RootedObject plain(cx);
  int form = static_cast<int>(ResultForm::kObject);
  if (numeric) {
    const JS::AutoCheckCannotGC noGc;
    const std::span<const double> held = engine.Numbers(JsEngine::Buffer::kResult, noGc);
    // The numbers are copied out so that the ban on collection ends here. The first is -1 for a
    // primitive and the length for an array.
    std::copy(held.begin(), held.end(), numbers.begin());
    form = static_cast<int>(numbers[0] < 0 ? ResultForm::kPrimitive : ResultForm::kArray);
  } else if (tag == static_cast<int>(ResultForm::kShapeNumbers)) {
    form = tag;
  } else if (result.isObject()) {
    plain = &result.toObject();
    // The first slot of a plain result is its form; without a whole number there it stays an
    // object, which fits no kind of property.
    const JS::Value first = Element(cx, plain, 0);
    form = first.isInt32() ? first.toInt32() : form;
  } else {
    return std::string("the expression engine gave no result");
  }
  if (kind == sim::ValueKind::kMask) {
    // This form is tested first because it has no plain object, which ReadShape needs.
    if (form == static_cast<int>(ResultForm::kShapeNumbers)) {
      return ReadFlatShape(engine);
    }
    if (form != static_cast<int>(ResultForm::kShape)) {
      return std::string("the result must be a mask shape");
    }
    return ReadShape(cx, plain);
  }
  const int n = sim::NumbersOf(kind);
  if (n == 0) {
    return std::string("the property takes no value");
  }
  // The primitive, or an element of the array, as a number.
  const auto primitive = [&] {
    return numeric ? std::optional<double>(numbers[1]) : Number(Element(cx, plain, 1));
  };
  const auto element = [&](uint32_t i) {
    // The buffer has one number before the elements, the plain array two: its form and its length.
    return numeric ? std::optional<double>(numbers[1 + i]) : Number(Element(cx, plain, i + 2));
  };
  sim::Value out;
  // A property of one number also takes an array, of which it uses the first element; one of
  // several numbers takes nothing but an array.
  if (form != static_cast<int>(ResultForm::kArray)) {
    if (n != 1) {
      return "the result must be an array of " + std::to_string(n) + " numbers";
    }
    // The primitive is read only when the form says there is one: for a flat shape there is no
    // plain object to read from.
    const std::optional<double> x =
        form == static_cast<int>(ResultForm::kPrimitive) ? primitive() : std::nullopt;
    if (!x) {
      return std::string("the result must be a number");
    }
    if (!std::isfinite(*x)) {
      return std::string("the result is not a finite number");
    }
    out.n[0] = *x;
    return out;
  }
  double length = numbers[0];
  if (!numeric) {
    const JS::Value count = Element(cx, plain, 1);
    length = count.isNumber() ? count.toNumber() : 0;
  }
  // Too few elements are an error, extra ones are dropped: [1, 2, 3] gives a property of two
  // numbers 1 and 2.
  if (length < n) {
    return "the result has " + std::to_string(static_cast<long long>(length)) +
           " values where the property takes " + std::to_string(n);
  }
  // Messages count in the script's order from 1, so a bad alpha is value 4 although the model
  // keeps it in slot 0.
  for (int i = 0; i < n; ++i) {
    const std::optional<double> x = element(static_cast<uint32_t>(i));
    if (!x) {
      return "value " + std::to_string(i + 1) + " of the result is not a number";
    }
    if (!std::isfinite(*x)) {
      return "value " + std::to_string(i + 1) + " of the result is not a finite number";
    }
    out.n[ScriptSlot(kind, i)] = *x;
  }
  return out;
}

}  // namespace chainrig::engine
