// What every operation of one Create command works from once the motion path is accepted: the
// suites acquired up front, the plug-in's id, and the host's math callbacks, so that lengths are
// measured as the host measures them. The operations take this, never the host's raw records.
#pragma once

#include "host/rig_suites.h"

namespace chainrig {

using HostPow = double (*)(double, double);
using HostSqrt = double (*)(double);

struct RigContext {
  const RigSuites& suites;
  AEGP_PluginID pluginId;
  HostPow pow;
  HostSqrt sqrt;
};

}  // namespace chainrig
