// The tables that name the model's enums for documents and messages.
#include "sim/model/enum_names.h"

#include <gtest/gtest.h>

#include "sim/model/project.h"

namespace chainrig {
namespace {

enum class Shade { kDark, kLight, kGrey };

TEST(EnumNames, ListTheNamesAsAMessageOffersThem) {
  constexpr sim::EnumName<Shade> kOne[] = {{Shade::kDark, "dark"}};
  constexpr sim::EnumName<Shade> kTwo[] = {{Shade::kDark, "dark"}, {Shade::kLight, "light"}};
  EXPECT_EQ(sim::NamesListed(kOne), "dark");
  EXPECT_EQ(sim::NamesListed(kTwo), "dark or light");
  EXPECT_EQ(sim::NamesListed(sim::kItemTypeNames), "folder, comp, solid or null");
  EXPECT_EQ(sim::NamesListed(sim::kInterpolationNames), "linear, bezier or hold");
}

TEST(EnumNames, NameAndValueReadEachOtherBack) {
  for (const auto& row : sim::kItemTypeNames) {
    EXPECT_EQ(sim::ValueNamed(sim::kItemTypeNames, sim::NameOf(sim::kItemTypeNames, row.value)),
              row.value);
  }
  EXPECT_EQ(sim::ValueNamed(sim::kInterpolationNames, "Linear"), std::nullopt) << "names are exact";
  // A value without a name is written as the first: an interpolation the host never sets.
  EXPECT_STREQ(sim::NameOf(sim::kInterpolationNames, AEGP_KeyInterp_NONE), "linear");
  constexpr sim::EnumName<Shade> kTwo[] = {{Shade::kDark, "dark"}, {Shade::kLight, "light"}};
  EXPECT_STREQ(sim::NameOf(kTwo, Shade::kGrey), "dark");
}

}  // namespace
}  // namespace chainrig
