// The label a picture carries for each of its frames: the time as the host shows it, a frame of the
// composition, and in seconds.
#pragma once

#include <string>

namespace chainrig::cli {

// "frame 12, 0.48 s" at 25 frames a second. A time between two frames gives the frame's fraction
// ("frame 77.92, 2.6 s"), since a picture draws the time asked for rather than a frame near it.
// Seconds are shown to the millisecond, frames to the hundredth.
std::string FrameLabel(double time, double frameRate);

}  // namespace chainrig::cli
