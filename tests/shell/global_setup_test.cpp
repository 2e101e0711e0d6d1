/*
 * Follows global setup and setdown through success, through single failing calls and through
 * missing suites, and checks the about text. Setup is expected to install one record in a handle
 * and to declare flags and version through the out data. The failure tests separate two outcomes:
 * a failed call may leave the command successful without a record, while a withheld suite fails
 * the command. Setdown must then leave no handle, with or without a record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chainrig/effect_identity.h"
#include "pipl_decoder.h"
#include "tests/support/effect_session.h"

namespace chainrig::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(EffectTest, GlobalSetupInstallsTheRecordAndDeclaresFlagsAndVersion) {
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  EXPECT_NE(session.GlobalData(), nullptr);
  EXPECT_EQ(session.OutData().out_flags, 0x6008000);
  EXPECT_EQ(session.OutData().out_flags2, 0x1400);
  EXPECT_EQ(session.OutData().my_version, 0x80001u);
  EXPECT_EQ(session.SuiteAcquisitions("AEGP Utility Suite", 11), 1);
  ExpectNothingHeld(session);

  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  // The record's handle was the only one left, so setdown brings the count to zero.
  EXPECT_EQ(session.LiveHandles(), 0);
  ExpectNothingHeld(session);
}

TEST_F(EffectTest, PropertyListMatchesWhatGlobalSetupReports) {
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  const tests::DecodedPipl pipl = tests::DecodePipl(tests::ReadFileBytes(CHAINRIG_PIPL_FILE));
  ASSERT_NE(tests::FindProperty(pipl, "eVER"), nullptr);
  EXPECT_EQ(tests::AsUint32(*tests::FindProperty(pipl, "eVER")), session.OutData().my_version);
  // The out data holds signed flags while the decoder returns unsigned numbers; the cast lets the
  // two be compared as the same bits.
  EXPECT_EQ(tests::AsUint32(*tests::FindProperty(pipl, "eGLO")),
            static_cast<uint32_t>(session.OutData().out_flags));
  EXPECT_EQ(tests::AsUint32(*tests::FindProperty(pipl, "eGL2")),
            static_cast<uint32_t>(session.OutData().out_flags2));
}

// A record that cannot be allocated, locked or registered is not installed, and no memory stays
// behind; the effect still declares itself.
class GlobalSetupFailure : public EffectTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GlobalSetupFailure, LeavesNoRecordAndStillSetsFlags) {
  sim::FaultPlan plan;
  plan.failCalls = {GetParam()};
  session.SetFaults(plan);
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.OutData().out_flags, 0x6008000);
  EXPECT_EQ(session.OutData().out_flags2, 0x1400);
  EXPECT_EQ(session.OutData().my_version, 0x80001u);
  EXPECT_EQ(session.LiveHandles(), 0);
  ExpectNothingHeld(session);
  // Setdown must also succeed when there is no record to free.
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
}

INSTANTIATE_TEST_SUITE_P(Calls, GlobalSetupFailure,
                         ::testing::Values("host_new_handle", "host_lock_handle",
                                           "AEGP_RegisterWithAEGP"));

// Unlike a failed call, a withheld suite fails the command, and nothing stays behind.
TEST_F(EffectTest, GlobalSetupFailsWhenASuiteIsWithheld) {
  // One session serves both turns. That works because a failed setup leaves nothing installed for
  // the next turn to trip over.
  for (const std::pair<const char*, int>& suite :
       {std::pair{"PF Handle Suite", 2}, std::pair{"AEGP Utility Suite", 11}}) {
    SCOPED_TRACE(suite.first);
    sim::FaultPlan plan;
    plan.withheldSuites = {{suite.first, suite.second}};
    session.SetFaults(plan);
    EXPECT_EQ(session.GlobalSetup(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(session.GlobalData(), nullptr);
    EXPECT_EQ(session.LiveHandles(), 0);
    ExpectNothingHeld(session);
  }
}

TEST(GlobalSetupFaults, EveryHostCallCanFailWithoutLeaks) {
  for (long k = 1;; ++k) {
    SCOPED_TRACE(k);
    // A fresh session each turn starts with no host calls made, so failAt can be k itself.
    sim::Session run(CHAINRIG_EFFECT_PATH);
    sim::FaultPlan plan;
    plan.failAt = k;
    run.SetFaults(plan);
    const PF_Err result = run.GlobalSetup();
    if (!run.FaultReached()) {
      EXPECT_EQ(result, PF_Err_NONE);
      // Shows that the loop did real work: ending at k = 4 means calls 1 to 3 were each made to
      // fail.
      EXPECT_GT(k, 3);
      break;
    }
    // Which result is right depends on the call that failed: a suite acquisition fails the
    // command, other failures are tolerated.
    EXPECT_THAT(result, ::testing::AnyOf(PF_Err_NONE, PF_Err_BAD_CALLBACK_PARAM));
    // A failed unlock or suite release still leaves a usable record; anything else leaves none.
    EXPECT_EQ(run.LiveHandles(), run.GlobalData() != nullptr ? 1 : 0);
    ExpectNothingHeld(run);
    // Faults are lifted first, so setdown runs undisturbed and any handle left afterwards was lost
    // by setup.
    run.SetFaults({});
    EXPECT_EQ(run.GlobalSetdown(), PF_Err_NONE);
    EXPECT_EQ(run.LiveHandles(), 0);
  }
}

TEST_F(EffectTest, AboutShowsFourLinesJoinedByCarriageReturns) {
  EXPECT_EQ(session.About(), PF_Err_NONE);
  const std::string about = session.Message();
  EXPECT_EQ(about.find('\n'), std::string::npos);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Cuts at each carriage return and resumes just after it. Two in a row give an empty line, which
  // is how the third expected entry comes about; the text after the last one is added below the
  // loop.
  for (std::size_t cr; (cr = about.find('\r', start)) != std::string::npos; start = cr + 1) {
    lines.push_back(about.substr(start, cr - start));
  }
  lines.push_back(about.substr(start));
  EXPECT_THAT(lines, ElementsAre("Chainrig, v1.2.0", kRightsNotice, "",
                                 "Construct a rigged chainrig from a 3D motion path."));
  ExpectNothingHeld(session);
}

}  // namespace
}  // namespace chainrig::testing
