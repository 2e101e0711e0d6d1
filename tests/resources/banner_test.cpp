#include "resources/banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace chainrig::tests {
namespace {

int AlphaAt(int x, int y) {
  return BannerPixels()[static_cast<std::size_t>(y) * kBannerRowBytes + x * 4 + 3];
}

TEST(Banner, HasTheDrawingLayout) {
  EXPECT_EQ(kBannerWidth, 250);
  EXPECT_EQ(kBannerHeight, 35);
  EXPECT_EQ(kBannerRowBytes, 1000);
  EXPECT_EQ(BannerPixels().size(), 35000u);
}

// Straight alpha: any pixel that shows at all is full white, only its alpha says how much.
TEST(Banner, IsWhiteArtworkOnTransparency) {
  const auto pixels = BannerPixels();
  std::size_t visible = 0, opaque = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t alpha = pixels[i + 3];
    if (alpha == 0) continue;
    ++visible;
    if (alpha == 255) ++opaque;
    EXPECT_EQ(pixels[i + 0], 255) << "pixel " << i / 4;
    EXPECT_EQ(pixels[i + 1], 255) << "pixel " << i / 4;
    EXPECT_EQ(pixels[i + 2], 255) << "pixel " << i / 4;
  }
  EXPECT_GT(opaque, 500u);
  // Mostly panel showing through.
  EXPECT_LT(visible, pixels.size() / 4 / 3);
}

// A transparent frame, and artwork balanced about the middle: a row or column slip in the data
// would break either.
TEST(Banner, SitsInsideATransparentFrame) {
  for (int y = 0; y < kBannerHeight; ++y) {
    for (int x : {0, 1, kBannerWidth - 2, kBannerWidth - 1})
      EXPECT_EQ(AlphaAt(x, y), 0) << x << "," << y;
  }
  for (int x = 0; x < kBannerWidth; ++x) {
    for (int y : {0, 1, kBannerHeight - 2, kBannerHeight - 1})
      EXPECT_EQ(AlphaAt(x, y), 0) << x << "," << y;
  }
  int left = kBannerWidth, right = -1, top = kBannerHeight, bottom = -1;
  for (int y = 0; y < kBannerHeight; ++y) {
    for (int x = 0; x < kBannerWidth; ++x) {
      if (AlphaAt(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_NEAR(left, kBannerWidth - 1 - right, 2);
  EXPECT_NEAR(top, kBannerHeight - 1 - bottom, 2);
  EXPECT_GT(right - left, kBannerWidth * 3 / 4);
}

}  // namespace
}  // namespace chainrig::tests
