/*
 * Turns the property table into the bytes of the plug-in resource. SerializePipl writes a 10-byte
 * header, then a 16-byte head and the padded data for each property in table order. EncodeValue
 * builds the data in a separate buffer first, because the length precedes it in the stream.
 */
#include "resources/pipl.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace chainrig {
namespace {

// Shifts values out byte by byte, so the result does not depend on the build machine's byte order.
class LittleEndianWriter {
 public:
  void Uint16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Uint32(std::uint32_t v) {
    // Lowest byte first: 0x80001 becomes 01 00 08 00.
    for (int shift = 0; shift < 32; shift += 8) {
      bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  void Text(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Byte(std::uint8_t b) { bytes_.push_back(b); }
  // Moves the buffer out, so call it last.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

constexpr bool PascalStringsFit() {
  for (const PiplProperty& property : kPiplProperties) {
    if (std::holds_alternative<PiplPascalString>(property.value) &&
        std::get<PiplPascalString>(property.value).text.size() > 255) {
      return false;
    }
  }
  return true;
}
// Guards the narrowing to one length byte in EncodeValue, where 256 would become 0.
static_assert(PascalStringsFit(), "a Pascal string holds at most 255 characters");

std::vector<std::uint8_t> EncodeValue(const PiplValue& value) {
  LittleEndianWriter data;
  std::visit(
      [&data](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PiplCode>) {
          data.Uint32(v.code);
        } else if constexpr (std::is_same_v<T, PiplPascalString>) {
          data.Byte(static_cast<std::uint8_t>(v.text.size()));
          data.Text(v.text);
        } else if constexpr (std::is_same_v<T, PiplCString>) {
          data.Text(v.text);
          data.Byte(0);
        } else if constexpr (std::is_same_v<T, PiplUint32>) {
          data.Uint32(v.value);
        } else {
          // A new alternative in PiplValue without a branch here stops the build.
          static_assert(std::is_same_v<T, PiplUint16>);
          data.Uint16(v.value);
        }
      },
      value);
  return data.Take();
}

}  // namespace

std::vector<std::uint8_t> SerializePipl() {
  LittleEndianWriter out;
  out.Uint16(1);
  out.Uint32(0);
  out.Uint32(static_cast<std::uint32_t>(kPiplProperties.size()));
  for (const PiplProperty& property : kPiplProperties) {
    const std::vector<std::uint8_t> data = EncodeValue(property.value);
    out.Uint32(kPiplVendor);
    out.Uint32(property.key);
    out.Uint32(0);
    // The length excludes the padding that follows the data.
    out.Uint32(static_cast<std::uint32_t>(data.size()));
    for (std::uint8_t b : data) out.Byte(b);
    // Padding counts from the start of the data: the 10-byte header leaves the stream itself
    // unaligned.
    const std::size_t padded = (data.size() + 3) / 4 * 4;
    // "Chainrig" takes 1 + 8 = 9 bytes and gets 3 zeros; a length already divisible by 4 gets
    // none.
    for (std::size_t i = data.size(); i < padded; ++i) out.Byte(0);
  }
  return out.Take();
}

}  // namespace chainrig
