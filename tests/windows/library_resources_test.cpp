#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module_resources.h"
#include "pipl_decoder.h"
#include "tests/support/effect_session.h"

namespace chainrig::tests {
namespace {

using testing::EffectTest;

constexpr unsigned kUsEnglish = 1033;

std::vector<std::uint8_t> PiplResource() {
  return ReadResource(CHAINRIG_EFFECT_PATH, "PiPL", 16000, kUsEnglish);
}

// A host that lists plug-ins reads this one resource; a second one, or one in another language,
// would be a different effect to it. The resource compiler stores a type's name in upper case, as
// Microsoft's does; lookups by name ignore case.
TEST(WindowsLibrary, CarriesOnlyThePropertyListInUsEnglish) {
  const std::vector<ResourceEntry> expected = {{"PIPL", "#16000", kUsEnglish}};
  EXPECT_EQ(ListResources(CHAINRIG_EFFECT_PATH), expected);
}

TEST(WindowsLibrary, PropertyListResourceIsTheWrittenOneAndDecodes) {
  const std::vector<std::uint8_t> resource = PiplResource();
  EXPECT_EQ(resource, ReadFileBytes(CHAINRIG_PIPL_FILE));

  const DecodedPipl pipl = DecodePipl(resource);
  EXPECT_EQ(pipl.count, 12u);
  EXPECT_EQ(pipl.trailingBytes, 0u);
  std::vector<std::string> keys;
  for (const DecodedProperty& property : pipl.properties) {
    EXPECT_EQ(property.vendor, "8BIM");
    keys.push_back(property.key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "catg", "8664", "ePVR", "eSVR", "eVER",
                                            "eINF", "eGLO", "eGL2", "eMNA", "aeFL"}));
  ASSERT_EQ(keys.size(), 12u);
  EXPECT_EQ(AsFourCharCode(pipl.properties[0]), "eFKT");
  EXPECT_EQ(AsPascalString(pipl.properties[1]), "Chainrig");
  EXPECT_EQ(AsPascalString(pipl.properties[2]), "Kestrel Forge");
  EXPECT_EQ(AsCString(pipl.properties[3]), "EntryPointFunc");
  EXPECT_EQ(AsUint32(pipl.properties[4]), 0x20000u);
  EXPECT_EQ(AsUint32(pipl.properties[5]), 0xD0002u);
  EXPECT_EQ(AsUint16(pipl.properties[7]), 0u);
  EXPECT_EQ(AsPascalString(pipl.properties[10]), "KF Chainrig");
  EXPECT_EQ(AsUint32(pipl.properties[11]), 8u);
}

// The resource names the entry that the loader finds, and declares what that entry reports.
TEST_F(EffectTest, PropertyListResourceAgreesWithGlobalSetup) {
  const DecodedPipl pipl = DecodePipl(PiplResource());
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(pipl.properties.size(), 12u);
  EXPECT_EQ(AsUint32(pipl.properties[6]), session.OutData().my_version);
  EXPECT_EQ(AsUint32(pipl.properties[8]), static_cast<std::uint32_t>(session.OutData().out_flags));
  EXPECT_EQ(AsUint32(pipl.properties[9]), static_cast<std::uint32_t>(session.OutData().out_flags2));
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  testing::ExpectNothingHeld(session);
}

}  // namespace
}  // namespace chainrig::tests
