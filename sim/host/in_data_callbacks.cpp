// The callbacks handed to the effect in in_data: parameter and custom UI registration, the world
// copy, text formatting, maths and the smart-render checkouts.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>

#include "sim/host/ansi_format.h"
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// Adds one parameter while the effect is being sent PF_Cmd_PARAMS_SETUP. Each check throws out of
// the lambda, so Params() changes only after the reference, the command, the pointer and the index
// have all passed.
PF_Err AddParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDef* def) {
  return HostCall(kNoSuite, "add_param", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    host.RequireCommand(PF_Cmd_PARAMS_SETUP, "PF_Cmd_PARAMS_SETUP");
    const PF_ParamDef& d = host.Out(def);
    // -1 appends; an explicit index must equal the count plus one, so parameters cannot leave gaps
    // or replace each other. With two added, only -1 or 3 is accepted.
    if (index != -1 && index != host.Params().Count() + 1) {
      host.Refuse("index " + std::to_string(index) + " is neither -1 nor the next", kErrBadIndex);
    }
    host.Params().Add(d);
  });
}

PF_Err RegisterUI(PF_ProgPtr effectRef, PF_CustomUIInfo* info) {
  return HostCall(kNoSuite, "register_ui", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    host.RequireCommand(PF_Cmd_PARAMS_SETUP, "PF_Cmd_PARAMS_SETUP");
    host.Params().SetUI(host.Out(info));
  });
}

// Rows may be padded but not short: with a 4-byte pixel, a width of 100 needs rowbytes of at least
// 400. A negative rowbytes fails too, so Copy can step downwards from data.
bool ValidWorld(const PF_EffectWorld* world) {
  return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0 &&
         world->rowbytes >= world->width * static_cast<A_long>(sizeof(PF_Pixel));
}

// Copies pixels one to one, without scaling. A null rectangle stands for the whole of its world,
// and the size copied is the smaller of what the source and the destination can give.
PF_Err Copy(PF_ProgPtr effectRef, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* srcRect,
            PF_Rect* dstRect) {
  return HostCall(kNoSuite, "copy", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    if (!ValidWorld(src) || !ValidWorld(dst)) {
      host.Refuse("a world without pixels", kErrBadArgument);
    }
    PF_Rect from = srcRect ? *srcRect : PF_Rect{0, 0, src->width, src->height};
    PF_Rect to = dstRect ? *dstRect : PF_Rect{0, 0, dst->width, dst->height};
    from.left = std::max<A_long>(from.left, 0);
    from.top = std::max<A_long>(from.top, 0);
    from.right = std::min(from.right, src->width);
    from.bottom = std::min(from.bottom, src->height);
    // The destination's right edge is cut to its world before the widths are compared. For a
    // source 50 wide and a destination from 80 to 120 in a world 100 wide, w is min(50, 100 - 80)
    // = 20. The height follows the same rule.
    const A_long w = std::min(from.right - from.left, std::min(to.right, dst->width) - to.left);
    const A_long h = std::min(from.bottom - from.top, std::min(to.bottom, dst->height) - to.top);
    // The right and bottom edges are clipped, but a negative left or top is refused, before any
    // row is written.
    if (to.left < 0 || to.top < 0) {
      host.Refuse("a destination rectangle outside the world", kErrBadArgument);
    }
    // An h of zero or less, from rectangles that leave nothing to copy, runs no rows and the call
    // still succeeds.
    for (A_long y = 0; y < h; ++y) {
      // The row offset is multiplied as ptrdiff_t, so a large world does not overflow A_long where
      // ptrdiff_t is wider. Each world steps by its own rowbytes, since their padding may differ.
      const auto* s = reinterpret_cast<const unsigned char*>(src->data) +
                      static_cast<std::ptrdiff_t>(from.top + y) * src->rowbytes +
                      from.left * static_cast<A_long>(sizeof(PF_Pixel));
      auto* d = reinterpret_cast<unsigned char*>(dst->data) +
                static_cast<std::ptrdiff_t>(to.top + y) * dst->rowbytes +
                to.left * static_cast<A_long>(sizeof(PF_Pixel));
      // A negative w is raised to 0 before the cast, as size_t would turn it into a huge length.
      // memmove allows the two ranges of a row to overlap.
      std::memmove(d, s, static_cast<std::size_t>(std::max<A_long>(w, 0)) * sizeof(PF_Pixel));
    }
  });
}

// Formats text for the effect. It reports misuses through Misuse, which records and returns,
// rather than Refuse, which throws: no HostCall surrounds this function to turn an exception into
// an error code.
A_long Sprintf(A_char* buffer, const A_char* format, ...) {
  // Not a counted call, so no HostCall names it.
  static constexpr const char* kName = "sprintf";
  HostState* host = HostState::Current();
  if (host == nullptr || buffer == nullptr || format == nullptr) {
    if (host != nullptr) {
      host->Misuse(kName, "null buffer or format");
    }
    return 0;
  }
  // Writes into the message buffer are bounded by what is left of it; any other buffer is not
  // the host's to know, so the host's size bounds it too, and the call is reported.
  const std::optional<std::size_t> room = host->MessageRoom(buffer);
  if (!room) {
    host->Misuse(kName, "formatting into a buffer other than out_data->return_msg");
  }
  // A room of 0 is kept as 0; the fallback applies only when MessageRoom gave nothing.
  const std::size_t capacity = room.value_or(PF_MAX_RETURN_MSG_LEN);
  std::string refused;
  va_list args;
  va_start(args, format);
  const int n = FormatAnsi(buffer, capacity, format, args, &refused);
  va_end(args);
  // Refused conversions are gathered during formatting and reported in one misuse after va_end.
  // The effect still gets the formatter's result.
  if (!refused.empty()) {
    host->Misuse(kName, "conversion not formatted: " + refused);
  }
  return n;
}

// Runs outside HostCall, so it is neither logged nor open to a planned fault. Errors come back as
// std::pow gives them: a negative x with a fractional y yields NaN.
double Pow(double x, double y) {
  return std::pow(x, y);
}
double Sqrt(double x) {
  return std::sqrt(x);
}

// The overlap of two rectangles: {0, 0, 100, 50} and {80, 20, 200, 200} give {80, 20, 100, 50}.
// Rectangles that only touch count as empty, and every empty result is the same all-zero
// rectangle, never an inverted one.
PF_Rect Intersect(const PF_Rect& a, const PF_Rect& b) {
  PF_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    return PF_Rect{0, 0, 0, 0};
  }
  return r;
}

// Ties the render calls to pre-render: an id passes only if CheckoutLayer recorded it. The caller
// picks the code, as a checkout reports a bad index and a check-in a bad handle.
void RequireMade(HostState& host, A_long checkoutId, A_Err code) {
  if (!host.Rendering().WasMade(checkoutId)) {
    host.Refuse("checkout " + std::to_string(checkoutId) + " was not made in pre-render", code);
  }
}

// Answers a pre-render request with rectangles only; the pixels are fetched later under the same
// checkoutId. The unnamed arguments do not affect the answer.
PF_Err CheckoutLayer(PF_ProgPtr effectRef, PF_ParamIndex index, A_long checkoutId,
                     const PF_RenderRequest* req, A_long, A_long, A_u_long,
                     PF_CheckoutResult* result) {
  return HostCall(kNoSuite, "checkout_layer", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    host.RequireCommand(PF_Cmd_SMART_PRE_RENDER, "PF_Cmd_SMART_PRE_RENDER");
    // Index 0 is the effect's input, the only layer that can be checked out here.
    if (index != 0) {
      host.Refuse("parameter " + std::to_string(index) + " is not a layer", kErrBadIndex);
    }
    const PF_RenderRequest& request = host.Out(req);
    PF_CheckoutResult& out = host.Out(result);
    const World& input = host.Rendering().Input();
    const PF_Rect whole{0, 0, input.Width(), input.Height()};
    out.result_rect = Intersect(request.rect, whole);
    out.max_result_rect = whole;
    // Recorded last, so a refused request leaves no id that CheckoutLayerPixels would accept.
    host.Rendering().Made(checkoutId);
  });
}

// Hands out the host's own input world, not a copy. HoldPixels fails while the id's pixels are
// already out.
PF_Err CheckoutLayerPixels(PF_ProgPtr effectRef, A_long checkoutId, PF_EffectWorld** pixels) {
  return HostCall(kNoSuite, "checkout_layer_pixels", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    host.RequireCommand(PF_Cmd_SMART_RENDER, "PF_Cmd_SMART_RENDER");
    PF_EffectWorld*& out = host.Out(pixels);
    RequireMade(host, checkoutId, kErrBadIndex);
    if (!host.Rendering().HoldPixels(checkoutId)) {
      host.Refuse("checkout " + std::to_string(checkoutId) + " is already checked out");
    }
    out = &host.Rendering().Input().Def();
  });
}

PF_Err CheckoutOutput(PF_ProgPtr effectRef, PF_EffectWorld** output) {
  return HostCall(kNoSuite, "checkout_output", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    host.RequireCommand(PF_Cmd_SMART_RENDER, "PF_Cmd_SMART_RENDER");
    // Unlike the input, the output has no checkout id and no hold is recorded for it.
    host.Out(output) = &host.Rendering().Output().Def();
  });
}

PF_Err CheckinLayerPixels(PF_ProgPtr effectRef, A_long checkoutId) {
  return HostRelease(kNoSuite, "checkin_layer_pixels", [&](HostState& host) {
    host.CheckEffectRef(effectRef);
    // Checking in ends the pre-render checkout, also when its pixels could not be had.
    RequireMade(host, checkoutId, kErrBadHandle);
    host.Rendering().ReturnPixels(checkoutId);
  });
}

}  // namespace

PF_InteractCallbacks InteractCallbacks() {
  return {.add_param = AddParam, .register_ui = RegisterUI};
}

// The table is static, so the pointer stays valid, and it is filled again on each call, which
// undoes any change made through an earlier pointer. Members not named here are zeroed.
PF_UtilCallbacks* UtilCallbacks() {
  static PF_UtilCallbacks utils;
  utils = {.copy = Copy, .ansi = {.sprintf = Sprintf, .pow = Pow, .sqrt = Sqrt}};
  return &utils;
}

PF_PreRenderCallbacks* PreRenderCallbacks() {
  static PF_PreRenderCallbacks callbacks;
  callbacks = {.checkout_layer = CheckoutLayer};
  return &callbacks;
}

PF_SmartRenderCallbacks* SmartRenderCallbacks() {
  static PF_SmartRenderCallbacks callbacks;
  callbacks = {.checkout_layer_pixels = CheckoutLayerPixels,
               .checkout_output = CheckoutOutput,
               .checkin_layer_pixels = CheckinLayerPixels};
  return &callbacks;
}

}  // namespace chainrig::sim
