// Framing of the Path Precomp layer inside the last segment composition: the strip's right end is
// pinned to the composition's right edge and the strip is widened by one pixel's worth, so no
// seam shows at the end of the rig. Installed without prelude.
#pragma once

#include <string_view>

namespace chainrig {

inline constexpr std::string_view kLastSegmentAnchorBody = "[source.width, thisComp.height / 2];";

inline constexpr std::string_view kLastSegmentPositionBody =
    "[thisComp.width, thisComp.height / 2];";

inline constexpr std::string_view kLastSegmentScaleBody =
    "[(100 * (thisComp.width + 1)) / thisComp.width, value[1]];";

}  // namespace chainrig
