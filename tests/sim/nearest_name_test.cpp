// The name a message suggests for a misspelt one.
#include "sim/model/nearest_name.h"

#include <gtest/gtest.h>

namespace chainrig {
namespace {

TEST(NearestName, IsTheFewestLettersAwayCaseAsideTheFirstOfEquals) {
  EXPECT_EQ(sim::Nearest("HEIGTH", {"width", "height"}), "height");
  EXPECT_EQ(sim::Nearest("zzz", {"ab", "cd"}), "ab") << "the first of equals";
}

}  // namespace
}  // namespace chainrig
