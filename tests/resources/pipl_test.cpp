/*
 * Checks the serialized property list against hand-written values, raw bytes, the effect's
 * identity constants and the file the build step wrote, then feeds the decoder damaged input. Most
 * tests send SerializePipl's bytes through DecodePipl and compare the resulting properties by
 * position or by key. The serialized bytes and the file go through the same comparison helper, so
 * both must meet the same table.
 */
#include "resources/pipl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "chainrig/effect_identity.h"
#include "pipl_decoder.h"

namespace chainrig::tests {
namespace {

// Picks the typed reader for a row, and with it whether text or number is compared; the other
// field is then only a filler.
enum class Type { kCode, kPascal, kCString, kUint32, kUint16 };

struct Expected {
  const char* key;
  Type type;
  std::string text;  // for codes and strings
  std::uint32_t number;
  // Counts the framing too: "Chainrig" has 8 characters and a length byte, so 9; "EntryPointFunc"
  // has 14 and a terminating zero, so 15.
  std::size_t length;  // stored length, padding excluded
};

// The host's published values, written out here rather than taken from the writer's table.
const std::vector<Expected>& ExpectedProperties() {
  static const std::vector<Expected> kExpected = {
      {"kind", Type::kCode, "eFKT", 0, 4},
      {"name", Type::kPascal, "Chainrig", 0, 9},
      {"catg", Type::kPascal, "Kestrel Forge", 0, 14},
      {"8664", Type::kCString, "EntryPointFunc", 0, 15},
      {"ePVR", Type::kUint32, "", 0x00020000, 4},
      {"eSVR", Type::kUint32, "", 0x000D0002, 4},
      {"eVER", Type::kUint32, "", 0x80001, 4},
      {"eINF", Type::kUint16, "", 0, 2},
      {"eGLO", Type::kUint32, "", 0x6008000, 4},
      {"eGL2", Type::kUint32, "", 0x1400, 4},
      {"eMNA", Type::kPascal, "KF Chainrig", 0, 12},
      {"aeFL", Type::kUint32, "", 8, 4},
  };
  return kExpected;
}

void ExpectProperties(const DecodedPipl& pipl) {
  EXPECT_EQ(pipl.reserved, 1);
  EXPECT_EQ(pipl.version, 0u);
  EXPECT_EQ(pipl.count, 12u);
  EXPECT_EQ(pipl.trailingBytes, 0u);
  const auto& expected = ExpectedProperties();
  // Must stop here on a mismatch, since the loop indexes both lists with one counter. An ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_EQ(pipl.properties.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const DecodedProperty& p = pipl.properties[i];
    SCOPED_TRACE(e.key);
    EXPECT_EQ(p.vendor, "8BIM");
    EXPECT_EQ(p.key, e.key);
    EXPECT_EQ(p.id, 0u);
    EXPECT_EQ(p.data.size(), e.length);
    // Compares size and content at once: a length of 15 needs exactly one zero byte, a length of 4
    // needs none.
    EXPECT_EQ(p.padding, std::vector<std::uint8_t>((4 - e.length % 4) % 4, 0));
    switch (e.type) {
      case Type::kCode:
        EXPECT_EQ(AsFourCharCode(p), e.text);
        break;
      case Type::kPascal:
        EXPECT_EQ(AsPascalString(p), e.text);
        break;
      case Type::kCString:
        EXPECT_EQ(AsCString(p), e.text);
        break;
      case Type::kUint32:
        EXPECT_EQ(AsUint32(p), e.number);
        break;
      case Type::kUint16:
        EXPECT_EQ(AsUint16(p), e.number);
        break;
    }
  }
}

TEST(Pipl, HoldsTheTwelvePropertiesInOrder) {
  ExpectProperties(DecodePipl(SerializePipl()));
}

// Byte for byte, so an endianness or layout slip shared by writer and decoder still shows.
TEST(Pipl, StartsWithTheHostLayout) {
  const std::vector<std::uint8_t> bytes = SerializePipl();
  // Covers the 10 header bytes, the first property's 16-byte header and its 4 data bytes. The
  // expected string needs its explicit length, or it would end at the first zero. Codes read
  // backwards here, "MIB8" for "8BIM", because of the byte order.
  const std::string head(bytes.begin(), bytes.begin() + 30);
  EXPECT_EQ(head, std::string("\x01\x00\x00\x00\x00\x00\x0C\x00\x00\x00"
                              "MIB8dnik\x00\x00\x00\x00\x04\x00\x00\x00TKFe",
                              30));
  const DecodedPipl pipl = DecodePipl(bytes);
  // Guards the fixed indexes 7 and 8 used below.
  ASSERT_EQ(pipl.properties.size(), 12u);
  // eINF: a 16-bit zero, length 2, two bytes of padding before the next property.
  const DecodedProperty& info = pipl.properties[7];
  // Takes 20 bytes: 16 of header, 2 of data and 2 of padding.
  const std::string infoBytes(bytes.begin() + static_cast<std::ptrdiff_t>(info.offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(info.offset) + 20);
  EXPECT_EQ(infoBytes, std::string("MIB8FNIe\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00", 20));
  EXPECT_EQ(pipl.properties[8].offset, info.offset + 20);
  // 10 header bytes, 16 per property header, 88 of padded data.
  EXPECT_EQ(bytes.size(), 290u);
}

TEST(Pipl, VersionAndFlagsAreTheEffectIdentity) {
  const DecodedPipl pipl = DecodePipl(SerializePipl());
  EXPECT_EQ(AsUint32(*FindProperty(pipl, "eVER")), kEffectVersion);
  EXPECT_EQ(AsUint32(*FindProperty(pipl, "eGLO")), static_cast<std::uint32_t>(kEffectOutFlags));
  EXPECT_EQ(AsUint32(*FindProperty(pipl, "eGL2")), static_cast<std::uint32_t>(kEffectOutFlags2));
  EXPECT_EQ(AsPascalString(*FindProperty(pipl, "name")), kEffectName);
  EXPECT_EQ(AsPascalString(*FindProperty(pipl, "catg")), kEffectCategory);
  EXPECT_EQ(AsPascalString(*FindProperty(pipl, "eMNA")), kEffectMatchName);
  EXPECT_EQ(AsCString(*FindProperty(pipl, "8664")), kEntryPointName);
}

TEST(Pipl, BuildStepWritesTheSerializedBytes) {
  const std::vector<std::uint8_t> file = ReadFileBytes(CHAINRIG_PIPL_FILE);
  // A mismatch does not end the test, so the decoded comparison below can still name the property
  // that differs.
  EXPECT_EQ(file, SerializePipl());
  ExpectProperties(DecodePipl(file));
}

TEST(PiplDecoder, RefusesEveryTruncation) {
  const std::vector<std::uint8_t> bytes = SerializePipl();
  // Tries each shorter prefix, from nothing to one byte short. Even a cut exactly between two
  // properties must throw, because the count in the header still promises more.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(DecodePipl(std::span(bytes).first(n)), PiplDecodeError);
  }
}

TEST(PiplDecoder, TypedReadersRefuseMisshapenData) {
  DecodedProperty p{
      .vendor = "8BIM", .key = "test", .id = 0, .offset = 0, .data = {}, .padding = {}};
  p.data = {3, 'a', 'b'};  // length byte claims more than there is
  EXPECT_THROW(AsPascalString(p), PiplDecodeError);
  p.data = {'a', 'b'};  // no terminating zero
  EXPECT_THROW(AsCString(p), PiplDecodeError);
  p.data = {'a', 0, 'b', 0};
  EXPECT_THROW(AsCString(p), PiplDecodeError);
  // Three bytes fit neither width. A reader that ignored the length would return 1 here instead of
  // throwing.
  p.data = {1, 0, 0};
  EXPECT_THROW(AsUint32(p), PiplDecodeError);
  EXPECT_THROW(AsUint16(p), PiplDecodeError);
}

}  // namespace
}  // namespace chainrig::tests
