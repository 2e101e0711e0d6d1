// What a composition the rig makes takes over from the rig composition: its duration, pixel
// aspect ratio and frame rate.
#pragma once

#include "host/error_chain.h"
#include "host/rig_suites.h"

namespace chainrig {

struct CompFormat {
  A_Time duration{};
  A_Ratio pixelAspect{};
  A_Ratio frameRate{};
};

// A frame rate no ratio can carry fails the chain with kErrUnusableFrameRate.
CompFormat ReadCompFormat(ErrorChain& chain, const RigSuites& suites, AEGP_CompH comp);

}  // namespace chainrig
