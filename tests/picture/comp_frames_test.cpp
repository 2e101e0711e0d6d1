#include "cli/comp_frames.h"

#include <gtest/gtest.h>

namespace chainrig::cli {
namespace {

TEST(FrameCount, CountsEveryFrameBeforeTheEnd) {
  struct Case {
    double duration;
    FrameRate rate;
    std::int64_t frames;
  };
  const Case cases[] = {
      {10, {29.97}, 300},    // the last at 9.977 s
      {0.28, {25}, 7},       // 0.28 * 25 is 7.000000000000001; a frame at the end is not in
      {0.2800001, {25}, 8},  // just past frame 7
      {17383402.6, {30}, 521502078},   // 17383402.6 * 30 is 521502078.00000006
      {0.000001, {999}, 1},            // the shortest: frame 0 alone
      {1, {1}, 1},                     // frame 1 is at the end
      {40, {30}, 1200},                // each frame counted, none capped
      {40000000, {30}, 1200000000},    // more than an int of frames counts on
      {33333333.4, {30}, 1000000002},  // exactly a frame count: 33333333.4 * 30 is not
      {33333333.400001, {30}, 1000000003},
      {2147483647, {999}, 2145336163353},  // the longest at the highest rate
      {2147483646.999999, {999}, 2145336163353},
      {2147483647, {1}, 2147483647},
      {100, {23.976}, 2398},                // 2397.6
      {1000, {23.976}, 23976},              // 23.976 is a little over 23.976 as a double
      {1001, {29.97, 30000, 1001}, 30000},  // the ratio's exact rate: frame 30000 is at the end
      {1001.000001, {29.97, 30000, 1001}, 30001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameCount(c.duration, c.rate), c.frames)
        << c.duration << " s at " << c.rate.perSecond << " (" << c.rate.num << "/" << c.rate.den
        << ")";
  }
}

TEST(FrameTime, IsTheFramesOwnTime) {
  EXPECT_EQ(FrameTime(0, {29.97}), 0);
  EXPECT_EQ(FrameTime(12, {25}), 0.48);
  EXPECT_EQ(FrameTime(30000, {29.97, 30000, 1001}), 1001);
  EXPECT_EQ(FrameTime(2145336163352, {999}), 2145336163352.0 / 999);
}

}  // namespace
}  // namespace chainrig::cli
