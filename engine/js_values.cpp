#include "engine/js_values.h"

#include <duktape.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

int Dimension(sim::ValueKind kind) {
  switch (kind) {
    case sim::ValueKind::kOneD:
      return 1;
    case sim::ValueKind::kTwoD:
      return 2;
    case sim::ValueKind::kThreeD:
      return 3;
    case sim::ValueKind::kColor:
      return 4;
    default:
      return 0;
  }
}

// Model order (alpha, red, green, blue) to script order (red, green, blue, alpha) and back.
int ScriptSlot(sim::ValueKind kind, int i) {
  return kind == sim::ValueKind::kColor ? (i + 1) % 4 : i;
}

void PushPairs(duk_context* ctx, const std::vector<AEGP_MaskVertex>& vertices,
               double AEGP_MaskVertex::*x, double AEGP_MaskVertex::*y) {
  duk_push_array(ctx);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    duk_push_array(ctx);
    duk_push_number(ctx, vertices[i].*x);
    duk_put_prop_index(ctx, -2, 0);
    duk_push_number(ctx, vertices[i].*y);
    duk_put_prop_index(ctx, -2, 1);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
}

std::optional<double> FiniteNumber(duk_context* ctx, int index) {
  if (duk_is_boolean(ctx, index)) {
    return duk_get_boolean(ctx, index) ? 1.0 : 0.0;
  }
  if (!duk_is_number(ctx, index)) {
    return std::nullopt;
  }
  return duk_get_number(ctx, index);
}

// Reads pairs [[x, y], ...] from the property `name` of the object at `object` into the vertices.
std::optional<std::string> ReadPairs(duk_context* ctx, int object, const char* name,
                                     std::vector<AEGP_MaskVertex>& vertices,
                                     double AEGP_MaskVertex::*x, double AEGP_MaskVertex::*y,
                                     bool required) {
  duk_get_prop_string(ctx, object, name);
  if (!duk_is_array(ctx, -1)) {
    const bool missing = duk_is_undefined(ctx, -1) || duk_is_null(ctx, -1);
    duk_pop(ctx);
    if (missing && !required) {
      return std::nullopt;
    }
    return std::string("a mask shape's ") + name + " must be an array of points";
  }
  const auto count = static_cast<std::size_t>(duk_get_length(ctx, -1));
  if (required) {
    vertices.resize(count);
  } else if (count != vertices.size()) {
    duk_pop(ctx);
    return std::string("a mask shape's ") + name + " must have one entry per vertex";
  }
  for (std::size_t i = 0; i < count; ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    if (!duk_is_object(ctx, -1)) {
      duk_pop_2(ctx);
      return std::string("a mask shape's ") + name + " must hold finite [x, y] pairs";
    }
    duk_get_prop_index(ctx, -1, 0);
    duk_get_prop_index(ctx, -2, 1);
    const bool ok = duk_is_number(ctx, -2) && duk_is_number(ctx, -1) &&
                    std::isfinite(duk_get_number(ctx, -2)) &&
                    std::isfinite(duk_get_number(ctx, -1));
    vertices[i].*x = duk_get_number(ctx, -2);
    vertices[i].*y = duk_get_number(ctx, -1);
    duk_pop_3(ctx);
    if (!ok) {
      duk_pop(ctx);
      return std::string("a mask shape's ") + name + " must hold finite [x, y] pairs";
    }
  }
  duk_pop(ctx);
  return std::nullopt;
}

}  // namespace

void PushValue(duk_context* ctx, sim::ValueKind kind, const sim::Value& value) {
  if (kind == sim::ValueKind::kOneD) {
    duk_push_number(ctx, value.n[0]);
    return;
  }
  if (kind == sim::ValueKind::kMask) {
    duk_push_object(ctx);
    duk_push_true(ctx);
    duk_put_prop_string(ctx, -2, "$shape");
    duk_push_boolean(ctx, value.mask.closed);
    duk_put_prop_string(ctx, -2, "closed");
    const auto& v = value.mask.vertices;
    PushPairs(ctx, v, &AEGP_MaskVertex::x, &AEGP_MaskVertex::y);
    duk_put_prop_string(ctx, -2, "vertices");
    PushPairs(ctx, v, &AEGP_MaskVertex::tan_in_x, &AEGP_MaskVertex::tan_in_y);
    duk_put_prop_string(ctx, -2, "inTangents");
    PushPairs(ctx, v, &AEGP_MaskVertex::tan_out_x, &AEGP_MaskVertex::tan_out_y);
    duk_put_prop_string(ctx, -2, "outTangents");
    return;
  }
  const int n = Dimension(kind);
  if (n == 0) {
    duk_push_undefined(ctx);
    return;
  }
  duk_push_array(ctx);
  for (int i = 0; i < n; ++i) {
    duk_push_number(ctx, value.n[ScriptSlot(kind, i)]);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
}

std::variant<sim::Value, std::string> ReadValue(duk_context* ctx, int index, sim::ValueKind kind) {
  index = duk_normalize_index(ctx, index);
  sim::Value out;
  if (kind == sim::ValueKind::kMask) {
    bool shape = false;
    if (duk_is_object(ctx, index)) {
      duk_get_prop_string(ctx, index, "$shape");
      shape = duk_get_boolean(ctx, -1) != 0;
      duk_pop(ctx);
    }
    if (!shape) {
      return std::string("the result must be a mask shape");
    }
    duk_get_prop_string(ctx, index, "closed");
    out.mask.closed = duk_to_boolean(ctx, -1);
    duk_pop(ctx);
    auto& v = out.mask.vertices;
    for (auto [name, x, y, required] :
         {std::tuple{"vertices", &AEGP_MaskVertex::x, &AEGP_MaskVertex::y, true},
          std::tuple{"inTangents", &AEGP_MaskVertex::tan_in_x, &AEGP_MaskVertex::tan_in_y, false},
          std::tuple{"outTangents", &AEGP_MaskVertex::tan_out_x, &AEGP_MaskVertex::tan_out_y,
                     false}}) {
      if (auto error = ReadPairs(ctx, index, name, v, x, y, required)) {
        return *error;
      }
    }
    return out;
  }
  const int n = Dimension(kind);
  if (n == 0) {
    return std::string("the property takes no value");
  }
  if (!duk_is_array(ctx, index)) {
    if (n != 1) {
      return "the result must be an array of " + std::to_string(n) + " numbers";
    }
    const std::optional<double> x = FiniteNumber(ctx, index);
    if (!x) {
      return std::string("the result must be a number");
    }
    if (!std::isfinite(*x)) {
      return std::string("the result is not a finite number");
    }
    out.n[0] = *x;
    return out;
  }
  const auto length = static_cast<int>(duk_get_length(ctx, index));
  if (length < n) {
    return "the result has " + std::to_string(length) + " values where the property takes " +
           std::to_string(n);
  }
  for (int i = 0; i < n; ++i) {
    duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
    const std::optional<double> x = FiniteNumber(ctx, -1);
    duk_pop(ctx);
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

}  // namespace engine
