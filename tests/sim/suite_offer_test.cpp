// The basic suite: every suite name and version the host offers, acquired and released in pairs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "session_test_support.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each suite is acquired twice in a row and released twice, which shows that acquisitions nest and
// that the host counts every one.
TEST_F(FakeSession, BasicSuiteServesEveryNameAndVersionWithOneTableAndCountsNesting) {
  const std::vector<std::pair<const char*, std::vector<int32_t>>> table = {
      {"AEGP PF Interface Suite", {1}},
      {"AEGP Utility Suite", {7, 11}},
      {"AEGP Layer Suite", {11, 13}},
      {"AEGP Comp Suite", {9, 11, 15}},
      {"AEGP Item Suite", {10, 13}},
      {"AEGP Proj Suite", {9}},
      {"AEGP Footage Suite", {11}},
      {"AEGP Stream Suite", {7, 9}},
      {"AEGP Dynamic Stream Suite", {2, 5}},
      {"AEGP Keyframe Suite", {3, 4}},
      {"AEGP Effect Suite", {2}},
      {"AEGP Layer Mask Suite", {5}},
      {"AEGP Mask Outline Suite", {3}},
      {"PF Param Utils Suite", {3}},
      {"PF Handle Suite", {2}},
      {"PF Effect Custom UI Suite", {1}},
      {"DRAWBOT Draw Suite", {1}},
      {"DRAWBOT Supplier Suite", {1}},
      {"DRAWBOT Surface Suite", {1}},
      {"DRAWBOT Path Suite", {1}},
  };
  SPBasicSuite* basic = session.BasicSuite();
  for (const auto& [name, versions] : table) {
    // Remembers the table across versions: the first version has nothing to compare with, and each
    // later one must return the same pointer.
    const void* first = nullptr;
    for (int32_t version : versions) {
      const void* outer = nullptr;
      const void* inner = nullptr;
      // Setup may have used the suite already, so the checks compare with these starting counts.
      const int acquired = session.SuiteAcquisitions(name, version);
      const int released = session.SuiteReleases(name, version);
      ASSERT_EQ(basic->AcquireSuite(name, version, &outer), PF_Err_NONE) << name << version;
      ASSERT_EQ(basic->AcquireSuite(name, version, &inner), PF_Err_NONE);
      EXPECT_NE(outer, nullptr);
      EXPECT_EQ(outer, inner);
      EXPECT_EQ(first == nullptr ? outer : first, outer) << name << " differs between versions";
      first = outer;
      EXPECT_EQ(session.SuiteAcquisitions(name, version), acquired + 2);
      // Both releases are needed, since the checks at the end expect no leaks and exactly one
      // misuse.
      EXPECT_EQ(basic->ReleaseSuite(name, version), PF_Err_NONE);
      EXPECT_EQ(basic->ReleaseSuite(name, version), PF_Err_NONE);
      EXPECT_EQ(session.SuiteReleases(name, version), released + 2);
    }
  }
  // An unoffered version of a known name is refused just like an unknown name; 8 is not rounded to
  // 7 or 9.
  for (const auto& [name, version] : std::vector<std::pair<const char*, int32_t>>{
           {"AEGP Stream Suite", 8}, {"AEGP Stream Suite", 4}, {"No Such Suite", 1}}) {
    // Any non-null address will do here: the failed call has to reset it to null.
    const void* suite = &table;
    EXPECT_NE(basic->AcquireSuite(name, version, &suite), PF_Err_NONE) << name << version;
    EXPECT_EQ(suite, nullptr);
    // Refused requests are not counted as acquisitions, so nobody has to release them.
    EXPECT_EQ(session.SuiteAcquisitions(name, version), 0);
  }
  // Every earlier acquisition has been released, so this one release too many is an error and the
  // single misuse.
  EXPECT_NE(basic->ReleaseSuite("AEGP Effect Suite", 2), PF_Err_NONE);
  EXPECT_THAT(session.Misuses(), ElementsAre(HasSubstr("ReleaseSuite")));
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, WithheldSuiteFailsTheCommandAndTheOthersAreReleased) {
  sim::FaultPlan plan;
  plan.withheldSuites = {{"AEGP Dynamic Stream Suite", 2}};
  session.SetFaults(plan);
  // The effect receives the refusal in the middle of its work and returns it as the result of the
  // command.
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(session.SuiteAcquisitions("AEGP Dynamic Stream Suite", 2), 0);
  EXPECT_EQ(session.SuiteAcquisitions("AEGP Effect Suite", 2), 1);
  // The Effect Suite was already held when the refusal came, so one acquisition and one release
  // show that the error path gives it back.
  EXPECT_EQ(session.SuiteReleases("AEGP Effect Suite", 2), 1);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  // Another version of the same name is still served.
  const void* suite = nullptr;
  // The plan withholds version 2 only, so version 5 is still offered. The test acquires it itself
  // and must release it itself.
  EXPECT_EQ(session.BasicSuite()->AcquireSuite("AEGP Dynamic Stream Suite", 5, &suite), 0);
  session.BasicSuite()->ReleaseSuite("AEGP Dynamic Stream Suite", 5);
}

}  // namespace
}  // namespace chainrig
