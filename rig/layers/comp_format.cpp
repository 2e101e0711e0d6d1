/*
 * Reads the format through host calls on one ErrorChain; duration and pixel aspect ratio belong to
 * the composition's item, which therefore has to be fetched first.
 */
#include "rig/layers/comp_format.h"

#include <optional>

#include "host/rig_errors.h"
#include "rig/layers/frame_rate.h"

namespace chainrig {

CompFormat ReadCompFormat(ErrorChain& chain, const RigSuites& suites, AEGP_CompH comp) {
  CompFormat format;
  AEGP_ItemH item = nullptr;
  double fps = 0.0;
  chain.Call(suites.comps.AEGP_GetItemFromComp, comp, &item);
  chain.Call(suites.items.AEGP_GetItemDuration, item, &format.duration);
  chain.Call(suites.items.AEGP_GetItemPixelAspectRatio, item, &format.pixelAspect);
  chain.Call(suites.comps.AEGP_GetCompFramerate, comp, &fps);
  const std::optional<A_Ratio> frameRate = FrameRateRatio(fps);
  // Without a ratio the frame rate stays zeroed, so callers must check the chain before using the
  // format.
  if (chain.Require(frameRate.has_value(), kErrUnusableFrameRate)) {
    format.frameRate = *frameRate;
  }
  return format;
}

}  // namespace chainrig
