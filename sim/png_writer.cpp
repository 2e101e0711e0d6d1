/*
 * Encodes pixels as a PNG held in memory and writes it to a file. The rows, each led by a filter
 * byte, go uncompressed into stored deflate blocks inside a zlib stream, which is then wrapped in
 * chunks. Two checksums guard the result: Adler-32 over the raw rows and CRC-32 over each chunk.
 */
#include "sim/png_writer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace sim {
namespace {

const std::array<uint32_t, 256>& CrcTable() {
  // Built on the first call and shared afterwards; the language makes this initialization happen
  // once even across threads.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length. typeAt is an offset because the
  // insertions may reallocate the buffer.
  PutBig32(out, Crc32(out.data() + typeAt, 4 + data.size()));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
  // Inverting on entry and exit lets a caller continue a checksum by passing the previous result
  // as crc.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc = CrcTable()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, std::size_t size) {
  uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Reducing at each byte keeps both sums below 65521, so neither can overflow and each fits its
    // 16 bits.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::invalid_argument("EncodePng: the pixels do not match the size");
  }
  // Each row starts with filter type 0 (none).
  std::vector<uint8_t> raw;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
  }

  std::vector<uint8_t> zlib = {0x78, 0x01};
  std::size_t at = 0;
  do {
    // A stored block holds at most 65535 bytes, its length written low byte first and then
    // complemented. A 200 by 100 picture has 100 * 801 = 80100 raw bytes, giving blocks of 65535
    // and 14565, the second marked last.
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + len == raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<uint8_t>(len));
    zlib.push_back(static_cast<uint8_t>(len >> 8));
    zlib.push_back(static_cast<uint8_t>(~len));
    zlib.push_back(static_cast<uint8_t>(~len >> 8));
    zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + len);
    at += len;
  } while (at < raw.size());
  PutBig32(zlib, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBig32(ihdr, static_cast<uint32_t>(width));
  PutBig32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Encoding comes first, so a size mismatch throws before the file is opened and truncated.
  const std::vector<uint8_t> png = EncodePng(width, height, rgba);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace sim
