#include "rig/builder/rig_names.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "chainrig/effect_identity.h"
#include "rig/expression/expression_format.h"

namespace chainrig {
namespace {

std::string TagFrom(std::vector<int> draws) {
  std::size_t next = 0;
  return MakeRigTag([&] { return draws.at(next++); });
}

TEST(RigTag, EachDrawPicksOneCharacterInOrder) {
  EXPECT_EQ(TagFrom({0, 35, 36, 71}), "0Z0Z");
  EXPECT_EQ(TagFrom({32767, 10, 1, 0}), "7A10");
  // A draw outside the generator's range still lands in the alphabet.
  EXPECT_EQ(TagFrom({-1, -36, 2147483647, 9}), "Z0J9");

  RandomDraws draws(1);  // 41, 18467, 6334, 26500, ...
  EXPECT_EQ(MakeRigTag(draws), "5ZY4");
}

TEST(RigTag, TakenNamesAreDrawnAgain) {
  RandomDraws reference(1);
  const std::string first = MakeRigTag(reference);
  const std::string second = MakeRigTag(reference);
  const std::string third = MakeRigTag(reference);

  RandomDraws free(1);
  EXPECT_EQ(MakeFreeRigTag(free, {"Path", "Chainrig [" + second + "]"}), first);
  RandomDraws taken(1);
  EXPECT_EQ(MakeFreeRigTag(taken, {"Chainrig [" + first + "]", "Chainrig [" + second + "]"}),
            third);
  // The tag alone is no layer's name: only the whole motion path layer name counts.
  RandomDraws bare(1);
  EXPECT_EQ(MakeFreeRigTag(bare, {first}), first);
}

struct StampCase {
  CalendarTime time;
  std::string expected;
};

TEST(TimeStamp, FixedWidthEnglishLayout) {
  const StampCase cases[] = {
      {{2024, 3, 5, 14, 7, 9, 2}, "Tue Mar 05 14:07:09 2024\n"},
      {{1970, 1, 1, 0, 0, 0, 4}, "Thu Jan 01 00:00:00 1970\n"},
      {{2999, 12, 31, 23, 59, 60, 6}, "Sat Dec 31 23:59:60 2999\n"},
      {{5, 7, 9, 9, 9, 9, 0}, "Sun Jul 09 09:09:09 0005\n"},
      // Out of range: weekday and month wrap, numbers clamp, the width holds.
      {{12345, 13, 100, -1, 7, 123, 8}, "Mon Jan 99 00:07:99 9999\n"},
      {{-3, 0, -5, 24, 60, 0, -1}, "Sat Dec 00 24:60:00 0000\n"},
  };
  for (const StampCase& c : cases) {
    const std::string stamp = MakeTimeStamp(c.time);
    EXPECT_EQ(stamp, c.expected);
    EXPECT_EQ(stamp.size(), kTimeStampLength);
  }
}

TEST(RigNames, Formats) {
  EXPECT_EQ(MotionPathLayerName("7QX2"), "Chainrig [7QX2]");
  EXPECT_EQ(ElementsFolderName("Tue Mar 05 14:07:09 2024\n"),
            "Chainrig Elements Tue Mar 05 14:07:09 2024\n");
  EXPECT_EQ(PointLayerName(0), "0");
  EXPECT_EQ(PointLayerName(12), "12");
  EXPECT_EQ(std::string_view(kEffectName), "Chainrig");
  EXPECT_STREQ(kSolidsFolderName, "Solids");
  EXPECT_STREQ(kPathPrecompName, "Path Precomp");
}

TEST(RigNames, RefusedWhenTheNameWouldNotFitItsBuffer) {
  // "Chainrig [" + tag + "]" and "Chainrig Elements " + stamp against 259 characters.
  EXPECT_EQ(MotionPathLayerName(std::string(248, 'A'))->size(), kNameBufferSize - 1);
  EXPECT_FALSE(MotionPathLayerName(std::string(249, 'A')).has_value());
  EXPECT_EQ(ElementsFolderName(std::string(241, 'x'))->size(), kNameBufferSize - 1);
  EXPECT_FALSE(ElementsFolderName(std::string(242, 'x')).has_value());
  // A zero byte would end the name early on the host's side.
  EXPECT_FALSE(MotionPathLayerName(std::string("AB\0D", 4)).has_value());
}

}  // namespace
}  // namespace chainrig
