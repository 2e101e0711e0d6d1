// What the Create command knows about the rig it is building once the motion path is accepted and
// the rig's compositions and folders exist. The builder hands this down to every segment, so the
// segment operations take it and the segment's own figures, not the builder's inputs one by one.
#pragma once

#include <functional>
#include <string_view>

#include "host/aegp_types.h"
#include "host/rig_context.h"
#include "rig/layers/path_points.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

struct RigBuild {
  const RigContext& rig;
  const CapturedControls& settings;
  SegmentTargets targets;
  const PathPoints& path;
  // The motion path layer's Position key the reveal times the first segment from.
  A_long startKeyIndex;
  // The motion path layer's new name, by which the expressions find the effect's controls.
  std::string_view motionPathLayerName;
  // Feeds the Random colour theme.
  std::function<int()> nextDraw;
};

}  // namespace chainrig
