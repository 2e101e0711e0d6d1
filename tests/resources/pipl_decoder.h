#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reads a property list resource back from its bytes, written from the host's published layout
// and kept apart from the writer, so a fault shared by both cannot hide.
namespace chainrig::tests {

struct PiplDecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DecodedProperty {
  std::string vendor;  // four characters, e.g. "8BIM"
  std::string key;     // e.g. "kind"
  std::uint32_t id = 0;
  std::size_t offset = 0;             // of the property's vendor code in the resource
  std::vector<std::uint8_t> data;     // the stored length, padding excluded
  std::vector<std::uint8_t> padding;  // the bytes that round the data up to a multiple of 4
};

struct DecodedPipl {
  std::uint16_t reserved = 0;  // leading 16-bit word
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  std::vector<DecodedProperty> properties;
  std::size_t trailingBytes = 0;  // after the last property
};

// Throws PiplDecodeError when the bytes end inside the header or a property.
DecodedPipl DecodePipl(std::span<const std::uint8_t> bytes);

// Typed readers for one property's data; each throws PiplDecodeError when the data does not have
// exactly the shape of that type.
std::string AsFourCharCode(const DecodedProperty& property);  // a code such as "eFKT"
std::uint32_t AsUint32(const DecodedProperty& property);
std::uint16_t AsUint16(const DecodedProperty& property);
std::string AsPascalString(const DecodedProperty& property);  // length byte agrees with the data
std::string AsCString(const DecodedProperty& property);       // one terminating zero, at the end

// Null when the key does not occur.
const DecodedProperty* FindProperty(const DecodedPipl& pipl, std::string_view key);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace chainrig::tests
