/*
 * Encodes an RGBA picture to PNG in memory through stb's callback interface, returning the bytes
 * or throwing.
 */
#include "sim/io/png_writer.h"

#include <stb_image_write.h>

#include <stdexcept>
#include <string>

namespace chainrig::sim {

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  // Captures nothing, so it converts to the plain function pointer stb takes; the vector comes in
  // as context.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  std::vector<uint8_t> png;
  // stb reads width * height * 4 bytes unchecked, so the size must match first.
  if (width > 0 && height > 0 &&
      rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 &&
      stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) != 0) {
    return png;
  }
  throw std::runtime_error("cannot encode a " + std::to_string(width) + " x " +
                           std::to_string(height) + " picture from " + std::to_string(rgba.size()) +
                           " bytes");
}

}  // namespace chainrig::sim
