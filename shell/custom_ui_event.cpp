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

constexpr const char* kSuiteMessage = "Not able to acquire AEFX Suite.";

// A suite acquired straight from the basic suite for the length of the event.
template <class Suite>
class DirectSuite {
 public:
  DirectSuite(SPBasicSuite* basic, int32_t version) : basic_(basic), version_(version) {
    const void* suite = nullptr;
    if (basic_ != nullptr && basic_->AcquireSuite(Suite::kName, version_, &suite) == 0) {
      suite_ = static_cast<const Suite*>(suite);
    }
  }
  ~DirectSuite() {
    if (suite_ != nullptr) {
      basic_->ReleaseSuite(Suite::kName, version_);  // a release error changes nothing for us
    }
  }
  DirectSuite(const DirectSuite&) = delete;
  DirectSuite& operator=(const DirectSuite&) = delete;

  explicit operator bool() const { return suite_ != nullptr; }
  const Suite* operator->() const { return suite_; }

 private:
  SPBasicSuite* basic_;
  int32_t version_;
  const Suite* suite_ = nullptr;
};

PF_Err SuiteMissing(PF_InData* in_data, PF_OutData* out_data) {
  out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
  in_data->utils->ansi.sprintf(out_data->return_msg, kSuiteMessage);
  return PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err DrawBanner(PF_InData* in_data, const DRAWBOT_SupplierSuite1& supplier,
                  const DRAWBOT_SurfaceSuite1& surface, DRAWBOT_SupplierRef supplierRef,
                  DRAWBOT_SurfaceRef surfaceRef, const PF_Rect& frame) {
  SuiteHandler suites(in_data->pica_basicP);
  HostHandle copy(suites.Get<PF_HandleSuite1>(kHandleSuiteVersion));
  const std::span<const uint8_t> banner = BannerPixels();
  void* pixels = copy.Allocate(banner.size()) ? copy.Lock() : nullptr;
  if (pixels == nullptr) {
    return PF_Err_OUT_OF_MEMORY;  // nothing drawn, nothing copied
  }
  std::memcpy(pixels, banner.data(), banner.size());

  ErrorChain chain;
  DRAWBOT_ImageRef image = nullptr;
  chain.Call(supplier.NewImageFromBuffer, supplierRef, kBannerWidth, kBannerHeight, kBannerRowBytes,
             kDRAWBOT_PixelLayout_32BGRA_Straight, pixels, &image);
  const DRAWBOT_PointF32 origin{static_cast<float>(frame.left), static_cast<float>(frame.top)};
  chain.Call(surface.DrawImage, surfaceRef, image, &origin, 1.0f);
  if (image != nullptr) {
    chain.Release(supplier.ReleaseObject, image);
  }
  return chain.Result();
}

}  // namespace

PF_Err CustomUIEvent(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  auto* extra = static_cast<PF_EventExtra*>(args.extra);
  if (extra->e_type != PF_Event_DRAW) {
    return PF_Err_NONE;
  }
  SPBasicSuite* basic = in_data->pica_basicP;
  DirectSuite<DRAWBOT_DrawbotSuite1> draw(basic, kDrawbotSuiteVersion);
  DirectSuite<DRAWBOT_SupplierSuite1> supplier(basic, kDrawbotSuiteVersion);
  DirectSuite<DRAWBOT_SurfaceSuite1> surface(basic, kDrawbotSuiteVersion);
  DirectSuite<DRAWBOT_PathSuite1> path(basic, kDrawbotSuiteVersion);
  if (!draw || !supplier || !surface || !path) {
    return SuiteMissing(in_data, args.out_data);
  }

  DRAWBOT_DrawRef drawRef = nullptr;
  {
    DirectSuite<PF_EffectCustomUISuite1> customUI(basic, kCustomUISuiteVersion);
    if (!customUI) {
      return SuiteMissing(in_data, args.out_data);
    }
    if (const PF_Err err = customUI->PF_GetDrawingReference(extra->contextH, &drawRef)) {
      return err;
    }
  }

  ErrorChain chain;
  DRAWBOT_SupplierRef supplierRef = nullptr;
  DRAWBOT_SurfaceRef surfaceRef = nullptr;
  chain.Call(draw->GetSupplier, drawRef, &supplierRef);
  chain.Call(draw->GetSurface, drawRef, &surfaceRef);
  if (chain.Ok() && extra->effect_win.index == kAboutControl &&
      extra->effect_win.area == PF_EA_CONTROL) {
    chain.Call(DrawBanner, in_data, *supplier.operator->(), *surface.operator->(), supplierRef,
               surfaceRef, extra->effect_win.current_frame);
  }
  if (chain.Ok()) {
    extra->evt_out_flags = PF_EO_HANDLED_EVENT;
  }
  return chain.Result();
}

}  // namespace chainrig
