// Paints the banner of the "About" control on draw events; every other event is left to the host.
#include <cstring>

#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "resources/banner.h"
#include "shell/command.h"
#include "shell/controls.h"

namespace chainrig {
namespace {

// Passed to sprintf as the format itself, so the text must not contain a percent sign.
constexpr const char* kSuiteMessage = "Not able to acquire AEFX Suite.";

// Adds its flag with OR so that flags already set survive, and returns the error code for the
// caller to pass on.
PF_Err SuiteMissing(PF_InData* in_data, PF_OutData* out_data) {
  out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
  in_data->utils->ansi.sprintf(out_data->return_msg, kSuiteMessage);
  return PF_Err_BAD_CALLBACK_PARAM;
}

// Copies the banner into a host handle, wraps that memory in a drawing image and draws it unscaled
// at the frame's top-left corner.
PF_Err DrawBanner(const PF_HandleSuite1& handles, const DRAWBOT_SupplierSuite1& supplier,
                  const DRAWBOT_SurfaceSuite1& surface, DRAWBOT_SupplierRef supplierRef,
                  DRAWBOT_SurfaceRef surfaceRef, const PF_Rect& frame) {
  HostHandle copy(handles);
  const std::span<const uint8_t> banner = BannerPixels();
  // Locks only after a successful allocation, so the one null test below covers a failure of
  // either step.
  void* pixels = copy.Allocate(banner.size()) ? copy.Lock() : nullptr;
  if (pixels == nullptr) {
    return PF_Err_OUT_OF_MEMORY;  // nothing drawn, nothing copied
  }
  std::memcpy(pixels, banner.data(), banner.size());

  ErrorChain chain;
  // Declared after the handle copy, so it is destroyed first and the pixel memory outlives the
  // image made from it.
  DrawbotImage image(chain, supplier);
  // The width, height and row bytes must describe the copied buffer exactly. Straight means that
  // the colours are not premultiplied by alpha.
  chain.Call(supplier.NewImageFromBuffer, supplierRef, kBannerWidth, kBannerHeight, kBannerRowBytes,
             kDRAWBOT_PixelLayout_32BGRA_Straight, pixels, image.Out());
  const DRAWBOT_PointF32 origin{static_cast<float>(frame.left), static_cast<float>(frame.top)};
  chain.Call(surface.DrawImage, surfaceRef, image.Get(), &origin, 1.0f);
  // Released here rather than at the end of the scope, so that it happens before the chain's
  // result is read.
  image.Release();
  return chain.Result();
}

}  // namespace

// Events other than draws return before any suite is requested and leave the event's output flags
// untouched.
PF_Err CustomUIEvent(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  auto* extra = static_cast<PF_EventExtra*>(args.extra);
  if (extra->e_type != PF_Event_DRAW) {
    return PF_Err_NONE;
  }
  // One handler for the event's suites; a missing one is told to the user rather than thrown.
  SuiteHandler handler(in_data->pica_basicP);
  const auto* draw = handler.TryGet<DRAWBOT_DrawbotSuite1>(kDrawbotSuiteVersion);
  const auto* supplier = handler.TryGet<DRAWBOT_SupplierSuite1>(kDrawbotSuiteVersion);
  const auto* surface = handler.TryGet<DRAWBOT_SurfaceSuite1>(kDrawbotSuiteVersion);
  const auto* path = handler.TryGet<DRAWBOT_PathSuite1>(kDrawbotSuiteVersion);
  if (draw == nullptr || supplier == nullptr || surface == nullptr || path == nullptr) {
    return SuiteMissing(in_data, args.out_data);
  }
  const auto* customUI = handler.TryGet<PF_EffectCustomUISuite1>(kCustomUISuiteVersion);
  if (customUI == nullptr) {
    return SuiteMissing(in_data, args.out_data);
  }

  ErrorChain chain;
  DRAWBOT_DrawRef drawRef = nullptr;
  // The order matters: the supplier and the surface are both obtained from this drawing reference.
  chain.Call(customUI->PF_GetDrawingReference, extra->contextH, &drawRef);
  DRAWBOT_SupplierRef supplierRef = nullptr;
  DRAWBOT_SurfaceRef surfaceRef = nullptr;
  chain.Call(draw->GetSupplier, drawRef, &supplierRef);
  chain.Call(draw->GetSurface, drawRef, &surfaceRef);
  // Both tests are needed: the index picks the control, and the area separates its control part
  // from its title.
  const bool banner =
      extra->effect_win.index == kAboutControl && extra->effect_win.area == PF_EA_CONTROL;
  if (banner && chain.Ok()) {
    // Only the banner needs a copy of its pixels, so only it asks for the handle suite.
    const auto* handles = handler.TryGet<PF_HandleSuite1>(kHandleSuiteVersion);
    if (handles == nullptr) {
      return SuiteMissing(in_data, args.out_data);
    }
    chain.Call(DrawBanner, *handles, *supplier, *surface, supplierRef, surfaceRef,
               extra->effect_win.current_frame);
  }
  // Reached for draws of any control, not just the banner. After a failure the flag stays unset,
  // and the chain's error is returned.
  if (chain.Ok()) {
    extra->evt_out_flags = PF_EO_HANDLED_EVENT;
  }
  return chain.Result();
}

}  // namespace chainrig
