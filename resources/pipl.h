#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "chainrig/effect_identity.h"

// The plug-in property list through which the host finds the effect before calling it.
namespace chainrig {

// A four-character code as the host packs it: the first character in the high byte.
constexpr std::uint32_t FourCharCode(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

inline constexpr std::uint32_t kPiplResourceType = FourCharCode("PiPL");
inline constexpr int kPiplResourceId = 16000;
inline constexpr std::uint32_t kPiplVendor = FourCharCode("8BIM");

// Versions packed with the major number in the high 16 bits.
inline constexpr std::uint32_t kPiplVersion = 2u << 16;
inline constexpr std::uint32_t kEffectSpecVersion = (13u << 16) | 2u;

// The typed values a property can carry, each with its own encoding.
struct PiplCode {
  std::uint32_t code;
};
struct PiplPascalString {
  std::string_view text;
};
struct PiplCString {
  std::string_view text;
};
struct PiplUint32 {
  std::uint32_t value;
};
struct PiplUint16 {
  std::uint16_t value;
};
using PiplValue = std::variant<PiplCode, PiplPascalString, PiplCString, PiplUint32, PiplUint16>;

struct PiplProperty {
  std::uint32_t key;
  PiplValue value;
};

// In the order the host expects them.
inline constexpr std::array<PiplProperty, 12> kPiplProperties{{
    {FourCharCode("kind"), PiplCode{FourCharCode("eFKT")}},
    {FourCharCode("name"), PiplPascalString{kEffectName}},
    {FourCharCode("catg"), PiplPascalString{kEffectCategory}},
    {FourCharCode("8664"), PiplCString{kEntryPointName}},
    {FourCharCode("ePVR"), PiplUint32{kPiplVersion}},
    {FourCharCode("eSVR"), PiplUint32{kEffectSpecVersion}},
    {FourCharCode("eVER"), PiplUint32{kEffectVersion}},
    {FourCharCode("eINF"), PiplUint16{0}},
    {FourCharCode("eGLO"), PiplUint32{static_cast<std::uint32_t>(kEffectOutFlags)}},
    {FourCharCode("eGL2"), PiplUint32{static_cast<std::uint32_t>(kEffectOutFlags2)}},
    {FourCharCode("eMNA"), PiplPascalString{kEffectMatchName}},
    {FourCharCode("aeFL"), PiplUint32{8}},
}};

// The resource bytes, little-endian, as the Windows resource compiler embeds them.
std::vector<std::uint8_t> SerializePipl();

}  // namespace chainrig
