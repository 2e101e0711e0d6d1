#include "sim/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "sim/canvas.h"

namespace {

uint32_t Big32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Reads the chunks back, checking each CRC.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t len = Big32(png, at);
    Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
            std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + len)};
    EXPECT_EQ(Big32(png, at + 8 + len), sim::Crc32(png.data() + at + 4, 4 + len)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Undoes the zlib stream of stored blocks, checking its header and Adler-32.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z, int* blocks) {
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
  EXPECT_EQ(z[0] & 0x0F, 8);
  std::vector<uint8_t> raw;
  std::size_t at = 2;
  bool last = false;
  *blocks = 0;
  while (!last) {
    last = (z[at] & 1) != 0;
    EXPECT_EQ(z[at] >> 1, 0) << "stored block";
    const unsigned len = z[at + 1] | (z[at + 2] << 8);
    const unsigned nlen = z[at + 3] | (z[at + 4] << 8);
    EXPECT_EQ(len ^ 0xFFFFu, nlen);
    raw.insert(raw.end(), z.begin() + at + 5, z.begin() + at + 5 + len);
    at += 5 + len;
    ++*blocks;
  }
  EXPECT_EQ(Big32(z, at), sim::Adler32(raw.data(), raw.size()));
  EXPECT_EQ(at + 4, z.size());
  return raw;
}

TEST(PngWriter, ChecksumsMatchTheirReferenceValues) {
  const char* digits = "123456789";
  EXPECT_EQ(sim::Crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
  const char* wiki = "Wikipedia";
  EXPECT_EQ(sim::Adler32(reinterpret_cast<const uint8_t*>(wiki), 9), 0x11E60398u);
}

TEST(PngWriter, DecodesBackToTheSamePixels) {
  for (const auto& [width, height] : {std::pair{2, 2}, std::pair{200, 100}}) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    const auto chunks = Chunks(sim::EncodePng(width, height, rgba));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    const auto& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(Big32(ihdr, 0), static_cast<uint32_t>(width));
    EXPECT_EQ(Big32(ihdr, 4), static_cast<uint32_t>(height));
    EXPECT_EQ(std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end()),
              (std::vector<uint8_t>{8, 6, 0, 0, 0}));
    int blocks = 0;
    const auto raw = Inflate(chunks[1].data, &blocks);
    EXPECT_EQ(blocks, width == 200 ? 2 : 1);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    ASSERT_EQ(raw.size(), (row + 1) * height);
    for (int y = 0; y < height; ++y) {
      ASSERT_EQ(raw[y * (row + 1)], 0) << "filter type";
      ASSERT_EQ(std::memcmp(&raw[y * (row + 1) + 1], &rgba[y * row], row), 0) << "row " << y;
    }
  }
}

TEST(PngWriter, CanvasSavesAFile) {
  sim::Canvas canvas(400, 120);
  const std::string path = ::testing::TempDir() + "canvas.png";
  canvas.SavePng(path);
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(Chunks(bytes).size(), 3u);
  EXPECT_THROW(canvas.SavePng("/no/such/dir/canvas.png"), std::runtime_error);
}

}  // namespace
