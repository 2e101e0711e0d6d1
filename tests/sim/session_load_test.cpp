// A session loads the effect library and finds its entry point; one session at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "session_test_support.h"

namespace chainrig {
namespace {

using ::testing::HasSubstr;

TEST(SessionLoad, MissingLibraryOrEntryPointNamesTheProblem) {
  try {
    sim::Session session("/no/such/effect.so");
    FAIL() << "loaded a missing library";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("/no/such/effect.so"));
  }
}

TEST(SessionLoad, OnlyOneSessionAtATime) {
  sim::Session first(FAKE_EFFECT_PATH);
  EXPECT_THROW(sim::Session second(FAKE_EFFECT_PATH), std::runtime_error);
}

}  // namespace
}  // namespace chainrig
