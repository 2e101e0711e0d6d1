// A PNG encoder of our own (8-bit RGBA, no filtering, stored deflate blocks), so that pictures need
// no image library on any platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, std::size_t size);

// rgba holds width * height pixels of red, green, blue, alpha, rows from the top.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sim
