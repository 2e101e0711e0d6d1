/*
 * Turns the bytes of a property list into a DecodedPipl and gives typed views of single
 * properties. A cursor walks the span once from front to back, and DecodePipl checks only that the
 * bytes suffice: versions, codes and padding values are stored as found for the caller to judge.
 * The typed readers then test the length or shape of one property's data before converting it,
 * using the same byte-order helpers as the cursor.
 */
#include "pipl_decoder.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace chainrig::tests {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  // The cursor moves only here, so this is the one bounds check for sequential reads. Comparing n
  // with what remains cannot wrap, as pos_ + n could. A refused read throws before pos_ moves, and
  // n = 0 succeeds even at the end.
  std::span<const std::uint8_t> Take(std::size_t n, const char* what) {
    if (Remaining() < n) {
      throw PiplDecodeError(std::string("property list ends inside ") + what + " at byte " +
                            std::to_string(pos_));
    }
    const auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

  std::uint32_t Uint32(const char* what) { return LittleEndian(Take(4, what)); }
  std::uint16_t Uint16(const char* what) {
    return static_cast<std::uint16_t>(LittleEndian(Take(2, what)));
  }

  // Codes are 32-bit numbers with the first character in the high byte, stored little-endian.
  std::string FourCharCode(const char* what) { return CodeText(Uint32(what)); }

  static std::uint32_t LittleEndian(std::span<const std::uint8_t> b) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first; testing before the decrement lets the unsigned index
    // stop at 0. Bytes 02 00 0D 00 give 0x000D0002.
    for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
    return v;
  }

  static std::string CodeText(std::uint32_t code) {
    std::string text(4, '\0');
    // Shifts by 24, 16, 8 and 0, so 0x6B696E64 becomes "kind".
    for (int i = 0; i < 4; ++i)
      text[static_cast<std::size_t>(i)] = static_cast<char>(code >> (24 - 8 * i));
    return text;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void RequireLength(const DecodedProperty& property, std::size_t length, const char* type) {
  if (property.data.size() != length) {
    throw PiplDecodeError("property " + property.key + " holds " +
                          std::to_string(property.data.size()) + " bytes, not a " + type);
  }
}

}  // namespace

DecodedPipl DecodePipl(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  DecodedPipl pipl;
  pipl.reserved = in.Uint16("the header");
  pipl.version = in.Uint32("the header");
  pipl.count = in.Uint32("the header");
  // The count comes from the input and reserves no memory. An inflated one ends in a throw, since
  // each turn consumes at least the 16 header bytes.
  for (std::uint32_t i = 0; i < pipl.count; ++i) {
    DecodedProperty property;
    property.offset = in.Position();
    property.vendor = in.FourCharCode("a property header");
    property.key = in.FourCharCode("a property header");
    property.id = in.Uint32("a property header");
    const std::uint32_t length = in.Uint32("a property header");
    const auto data = in.Take(length, "property data");
    property.data.assign(data.begin(), data.end());
    // A length of 9 gives 3 bytes of padding. The outer remainder turns 4 into 0 when the length
    // is already a multiple of 4.
    const auto padding = in.Take((4 - length % 4) % 4, "property padding");
    property.padding.assign(padding.begin(), padding.end());
    pipl.properties.push_back(std::move(property));
  }
  pipl.trailingBytes = in.Remaining();
  return pipl;
}

std::string AsFourCharCode(const DecodedProperty& property) {
  RequireLength(property, 4, "four-character code");
  return Reader::CodeText(Reader::LittleEndian(property.data));
}

std::uint32_t AsUint32(const DecodedProperty& property) {
  RequireLength(property, 4, "32-bit value");
  return Reader::LittleEndian(property.data);
}

std::uint16_t AsUint16(const DecodedProperty& property) {
  RequireLength(property, 2, "16-bit value");
  return static_cast<std::uint16_t>(Reader::LittleEndian(property.data));
}

std::string AsPascalString(const DecodedProperty& property) {
  // The empty test must come first, because data[0] would not exist and size() - 1 would wrap.
  if (property.data.empty() || std::size_t{property.data[0]} != property.data.size() - 1) {
    throw PiplDecodeError("property " + property.key + " is not a Pascal string");
  }
  return std::string(property.data.begin() + 1, property.data.end());
}

std::string AsCString(const DecodedProperty& property) {
  const auto& d = property.data;
  if (d.empty() || d.back() != 0) {
    throw PiplDecodeError("property " + property.key + " is not zero-terminated");
  }
  std::string text(d.begin(), d.end() - 1);
  if (text.find('\0') != std::string::npos) {
    throw PiplDecodeError("property " + property.key + " has a zero inside its text");
  }
  return text;
}

// The first match wins. The pointer refers into pipl.properties, so it must not outlive the list
// or a change to that vector.
const DecodedProperty* FindProperty(const DecodedPipl& pipl, std::string_view key) {
  for (const DecodedProperty& property : pipl.properties) {
    if (property.key == key) return &property;
  }
  return nullptr;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

}  // namespace chainrig::tests
