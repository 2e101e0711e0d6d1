// Reading the motion path from the host and deciding whether a rig may be built from it.
#pragma once

#include <cstdint>

#include "host/error_chain.h"
#include "host/host_message.h"
#include "host/suites.h"
#include "rig/layers/path_points.h"

namespace chainrig {

enum class MotionPathOutcome {
  kAccepted,
  kRefused,  // a warning is in the host's message; no host call failed
  kFailed,   // a host call failed; a warning may have been written all the same
};

struct MotionPath {
  MotionPathOutcome outcome = MotionPathOutcome::kRefused;
  PathPoints path;
  // Accepted: the Path Precomp's width before the Uprez Factor.
  std::int32_t pathLength = 0;
};

// Fills `path` with the time (composition time) and Position value of every keyframe of the
// stream, stopping at the first failed call; returns that call's code, 0 when every key was read.
PF_Err ReadPathPoints(const AEGP_StreamSuite& streams, const AEGP_KeyframeSuite& keyframes,
                      AEGP_PluginID pluginId, AEGP_StreamRefH position, PathPoints& path);

// Reads and checks the Position keyframes of the motion path layer, measuring through the host's
// math callbacks. Host calls run only while `chain` holds no error; a failure is recorded there.
// Warnings go to `message`.
MotionPath LoadMotionPath(ErrorChain& chain, const HostMessage& message, HostPow pow, HostSqrt sqrt,
                          const AEGP_StreamSuite& streams, const AEGP_KeyframeSuite& keyframes,
                          AEGP_PluginID pluginId, A_long uprezFactor, AEGP_LayerH motionPathLayer);

}  // namespace chainrig
