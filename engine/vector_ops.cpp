/*
 * Implements the arithmetic operators as Duktape natives that also accept arrays and property
 * objects. The four binary natives pass their operator to Arithmetic, which tries plain numbers
 * first, then array sums, then scaling, and falls back to JavaScript's own conversions when no
 * array is involved. Neg follows the same pattern for one operand. Operands sit in stack slots 0
 * and 1, and a result is left on top with a return of 1.
 */
#include "engine/vector_ops.h"

#include <duktape.h>

#include <algorithm>

namespace engine {
namespace {

enum class Op { kAdd, kSub, kMul, kDiv };

const char* Verb(Op op) {
  switch (op) {
    case Op::kAdd:
      return "add";
    case Op::kSub:
      return "subtract";
    case Op::kMul:
      return "multiply";
    case Op::kDiv:
      return "divide";
  }
  // Reached only by a value outside the four operators.
  return "combine";
}

double Apply(Op op, double a, double b) {
  switch (op) {
    case Op::kAdd:
      return a + b;
    case Op::kSub:
      return a - b;
    case Op::kMul:
      return a * b;
    case Op::kDiv:
      return a / b;
  }
  return 0;
}

// A property object (it carries the stream handle $h) stands for its value.
void ResolveProperty(duk_context* ctx, duk_idx_t index) {
  if (duk_is_object(ctx, index) && !duk_is_array(ctx, index) &&
      duk_has_prop_string(ctx, index, "$h")) {
    duk_get_prop_string(ctx, index, "value");
    duk_replace(ctx, index);
  }
}

const char* Kind(duk_context* ctx, duk_idx_t index) {
  // Arrays are tested first because Duktape's type for them is the same as for other objects.
  if (duk_is_array(ctx, index)) {
    return "an array";
  }
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NUMBER:
      return "a number";
    case DUK_TYPE_STRING:
      return "a string";
    case DUK_TYPE_BOOLEAN:
      return "a boolean";
    case DUK_TYPE_UNDEFINED:
      return "undefined";
    case DUK_TYPE_NULL:
      return "null";
    default:
      return "an object";
  }
}

double Element(duk_context* ctx, duk_idx_t array, duk_uarridx_t i) {
  duk_get_prop_index(ctx, array, i);
  ResolveProperty(ctx, -1);
  const double x = duk_to_number(ctx, -1);
  duk_pop(ctx);
  return x;
}

// Throws by longjmp: only plain values live in these frames.
duk_ret_t Arithmetic(duk_context* ctx, Op op) {
  // Plain numbers are the case that needs no property lookup or conversion.
  if (duk_is_number(ctx, 0) && duk_is_number(ctx, 1)) {
    duk_push_number(ctx, Apply(op, duk_get_number(ctx, 0), duk_get_number(ctx, 1)));
    return 1;
  }
  // A property operand is replaced in its own slot, so the checks below, and the error message,
  // see the value it holds.
  ResolveProperty(ctx, 0);
  ResolveProperty(ctx, 1);
  const bool arrayA = duk_is_array(ctx, 0), arrayB = duk_is_array(ctx, 1);
  if (arrayA && arrayB && (op == Op::kAdd || op == Op::kSub)) {
    const auto lengthA = static_cast<duk_uarridx_t>(duk_get_length(ctx, 0));
    const auto lengthB = static_cast<duk_uarridx_t>(duk_get_length(ctx, 1));
    duk_push_array(ctx);
    // The result is as long as the longer array: [1, 2, 3] + [10] gives [11, 2, 3], and [10] - [1,
    // 2] gives [9, -2].
    for (duk_uarridx_t i = 0; i < std::max(lengthA, lengthB); ++i) {
      const double a = i < lengthA ? Element(ctx, 0, i) : 0.0;
      const double b = i < lengthB ? Element(ctx, 1, i) : 0.0;
      duk_push_number(ctx, Apply(op, a, b));
      // Storing pops the number, which leaves the result array on top for the next round and for
      // the return.
      duk_put_prop_index(ctx, -2, i);
    }
    return 1;
  }
  const bool scaleA = arrayA && duk_is_number(ctx, 1) && (op == Op::kMul || op == Op::kDiv);
  // Only multiplication takes the number on the left: 2 * [1, 2] gives [2, 4], while 2 / [1, 2]
  // goes on to the type error.
  const bool scaleB = arrayB && duk_is_number(ctx, 0) && op == Op::kMul;
  if (scaleA || scaleB) {
    const duk_idx_t array = scaleA ? 0 : 1;
    const double s = duk_get_number(ctx, scaleA ? 1 : 0);
    const auto length = static_cast<duk_uarridx_t>(duk_get_length(ctx, array));
    duk_push_array(ctx);
    for (duk_uarridx_t i = 0; i < length; ++i) {
      // The element is the left operand even when the array came second, which is harmless as only
      // multiplication gets here that way; for division it must be so, and [10, 20] / 2 gives [5,
      // 10].
      duk_push_number(ctx, Apply(op, Element(ctx, array, i), s));
      duk_put_prop_index(ctx, -2, i);
    }
    return 1;
  }
  // This must come before the conversions below, which would turn an array into a string and join
  // it instead of throwing.
  if (arrayA || arrayB) {
    return duk_type_error(ctx, "cannot %s %s and %s", Verb(op), Kind(ctx, 0), Kind(ctx, 1));
  }
  // Everything else as JavaScript has it: + joins strings, the others take numbers.
  if (op == Op::kAdd) {
    // Both operands become primitives before either is tested, since an object may turn into a
    // string: 1 + "2" joins to "12", while true + 1 adds to 2.
    duk_to_primitive(ctx, 0, DUK_HINT_NONE);
    duk_to_primitive(ctx, 1, DUK_HINT_NONE);
    if (duk_is_string(ctx, 0) || duk_is_string(ctx, 1)) {
      duk_to_string(ctx, 0);
      duk_to_string(ctx, 1);
      duk_concat(ctx, 2);
      return 1;
    }
  }
  duk_push_number(ctx, Apply(op, duk_to_number(ctx, 0), duk_to_number(ctx, 1)));
  return 1;
}

duk_ret_t Add(duk_context* ctx) {
  return Arithmetic(ctx, Op::kAdd);
}
duk_ret_t Sub(duk_context* ctx) {
  return Arithmetic(ctx, Op::kSub);
}
duk_ret_t Mul(duk_context* ctx) {
  return Arithmetic(ctx, Op::kMul);
}
duk_ret_t Div(duk_context* ctx) {
  return Arithmetic(ctx, Op::kDiv);
}

duk_ret_t Neg(duk_context* ctx) {
  if (duk_is_number(ctx, 0)) {
    duk_push_number(ctx, -duk_get_number(ctx, 0));
    return 1;
  }
  ResolveProperty(ctx, 0);
  if (!duk_is_array(ctx, 0)) {
    // Conversion follows JavaScript, so "3" gives -3 and undefined gives NaN.
    duk_push_number(ctx, -duk_to_number(ctx, 0));
    return 1;
  }
  const auto length = static_cast<duk_uarridx_t>(duk_get_length(ctx, 0));
  duk_push_array(ctx);
  for (duk_uarridx_t i = 0; i < length; ++i) {
    duk_push_number(ctx, -Element(ctx, 0, i));
    duk_put_prop_index(ctx, -2, i);
  }
  return 1;
}

}  // namespace

void InstallVectorOps(duk_context* ctx) {
  // The argument counts make Duktape pad missing arguments with undefined and drop extra ones, so
  // the slots the natives read exist however a text calls them. The null entry ends the list.
  static constexpr duk_function_list_entry kOps[] = {
      {"$add", Add, 2}, {"$sub", Sub, 2}, {"$mul", Mul, 2},
      {"$div", Div, 2}, {"$neg", Neg, 1}, {nullptr, nullptr, 0},
  };
  duk_push_global_object(ctx);
  duk_put_function_list(ctx, -1, kOps);
  duk_pop(ctx);
}

}  // namespace engine
