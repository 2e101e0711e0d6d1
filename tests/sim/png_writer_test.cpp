/*
 * Encodes pictures as PNG and reads them back with an independent decoder, comparing pixels and
 * size. It also checks that sizes not matching the pixel data are refused.
 */
#include "sim/io/png_writer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>
#include <stdexcept>

namespace chainrig {
namespace {

// The picture read back by stb's own reader, as red, green, blue, alpha.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& png, int* width, int* height) {
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, while channels reports the
  // file's own count; the check below therefore proves the file itself is RGBA. The pixels belong
  // to stb and are freed with its function.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), width, height, &channels, 4),
      stbi_image_free);
  if (pixels == nullptr) return {};
  EXPECT_EQ(channels, 4) << "RGBA";
  return {pixels.get(), pixels.get() + static_cast<std::size_t>(*width) * *height * 4};
}

TEST(PngWriter, DecodesBackToTheSamePixels) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{200, 100}}) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // The cast wraps at 256, and since 7 is odd all 256 values occur before the pattern repeats.
    // Alpha varies as well: 21 in the first pixel, 49 in the second.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> png = sim::EncodePng(width, height, rgba);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    int decodedWidth = 0;
    int decodedHeight = 0;
    EXPECT_EQ(Decode(png, &decodedWidth, &decodedHeight), rgba) << width << " x " << height;
    EXPECT_EQ(decodedWidth, width);
    EXPECT_EQ(decodedHeight, height);
  }
}

TEST(PngWriter, RefusesPixelsThatDoNotFillThePicture) {
  // Four pixels need 16 bytes, so this is one short.
  EXPECT_THROW(sim::EncodePng(2, 2, std::vector<uint8_t>(15)), std::runtime_error);
  EXPECT_THROW(sim::EncodePng(0, 2, {}), std::runtime_error);
  // -1 times -4 times 4 is 16, the size given, so comparing sizes alone would let this through.
  EXPECT_THROW(sim::EncodePng(-1, -4, std::vector<uint8_t>(16)), std::runtime_error);
}

}  // namespace
}  // namespace chainrig
