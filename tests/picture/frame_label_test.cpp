#include "cli/frame_label.h"

#include <gtest/gtest.h>

namespace chainrig::cli {
namespace {

TEST(FrameLabel, NamesTheFrameAndTheSeconds) {
  struct Case {
    double time, frameRate;
    const char* label;
  };
  const Case cases[] = {
      {0.28, 25, "frame 7, 0.28 s"},  // 0.28 * 25 is 7.000000000000001
      {0, 29.97, "frame 0, 0 s"},
      {-0.0, 25, "frame 0, 0 s"},
      {-5, 25, "frame -125, -5 s"},
      {2.6, 29.97, "frame 77.92, 2.6 s"},  // between frames: the fraction, not a frame near it
      {1001.0 / 30000, 29.97, "frame 1, 0.033 s"},  // the frame's own time, to the millisecond
      {2147483647, 999, "frame 2145336163353, 2147483647 s"},
      // Far out a time is still between frames, and a frame's time still on it.
      {20000.01, 30, "frame 600000.3, 20000.01 s"},
      {2147483646.5, 999, "frame 2145336162853.5, 2147483646.5 s"},
      {67935645187.0 / 999, 999, "frame 67935645187, 68003648.836 s"},
      {3, 0, "3 s"},  // a rate of nothing numbers no frames
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameLabel(c.time, c.frameRate), c.label) << c.time << " s at " << c.frameRate;
  }
}

}  // namespace
}  // namespace chainrig::cli
