// Pictures as PNG files, encoded by stb's writer.
#pragma once

#include <cstdint>
#include <vector>

namespace chainrig::sim {

// rgba holds width * height pixels of red, green, blue, alpha, rows from the top. Throws
// std::runtime_error when the picture cannot be encoded.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace chainrig::sim
