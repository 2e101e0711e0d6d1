/*
 * Checks how the effect's entry point treats whole commands: which host versions it serves, which
 * commands it ignores, and what it returns when a suite is missing. Refusal is not an error code:
 * the command returns PF_Err_NONE with a message and does no work. The tests therefore look at the
 * message, the global data and the number of host calls to tell the outcomes apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/controls.h"
#include "tests/support/effect_session.h"

namespace chainrig::testing {
namespace {

constexpr const char* kVersionMessage = "Chainrig plug-in requires AE CS5.5 or later.";

struct HostVersion {
  A_short major, minor;
  bool accepted;
};

class VersionGate : public EffectTest, public ::testing::WithParamInterface<HostVersion> {};

TEST_P(VersionGate, RefusesHostsOlderThan13Point1) {
  const HostVersion version = GetParam();
  session.SetHostVersion(version.major, version.minor);
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  // The return code is the same for both outcomes, so acceptance is read from the installed record
  // and from the absence of the message.
  EXPECT_EQ(session.GlobalData() != nullptr, version.accepted);
  EXPECT_EQ(session.Message() == kVersionMessage, !version.accepted);
  if (!version.accepted) {
    EXPECT_EQ(session.OutData().out_flags, 0);
    EXPECT_EQ(session.HostCalls(), 0);
  }
}

// 13.0 and 13.1 lie on either side of the limit. 12.9 and 14.0 show that the major number decides
// first: a test of the minor number alone would accept the one and refuse the other.
INSTANTIATE_TEST_SUITE_P(Versions, VersionGate,
                         ::testing::Values(HostVersion{12, 9, false}, HostVersion{13, 0, false},
                                           HostVersion{11, 5, false}, HostVersion{13, 1, true},
                                           HostVersion{13, 28, true}, HostVersion{14, 0, true}));

TEST_F(EffectTest, RefusedHostGetsTheMessageForEveryCommandAndNothingRuns) {
  session.SetHostVersion(12, 0);
  for (const PF_Cmd cmd :
       {PF_Cmd_ABOUT, PF_Cmd_GLOBAL_SETUP, PF_Cmd_GLOBAL_SETDOWN, PF_Cmd_PARAMS_SETUP,
        PF_Cmd_RENDER, PF_Cmd_UPDATE_PARAMS_UI, PF_Cmd_SMART_PRE_RENDER, PF_Cmd_SMART_RENDER}) {
    SCOPED_TRACE(cmd);
    EXPECT_EQ(session.Send(cmd), PF_Err_NONE);
    EXPECT_EQ(session.Message(), kVersionMessage);
  }
  // A Create press and a draw event, each with the extra the host sends along.
  PF_UserChangedParamExtra press{};
  press.param_index = kCreateControl;
  EXPECT_EQ(session.Send(PF_Cmd_USER_CHANGED_PARAM, &press), PF_Err_NONE);
  EXPECT_EQ(session.Message(), kVersionMessage);
  PF_EventExtra draw = session.DrawEvent();
  EXPECT_EQ(session.Send(PF_Cmd_EVENT, &draw), PF_Err_NONE);
  EXPECT_EQ(session.Message(), kVersionMessage);
  // Checked once after all commands, so a single one that slipped past the version test would
  // show.
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_TRUE(session.RegisteredParams().empty());
  EXPECT_EQ(session.HostCalls(), 0);
}

TEST_F(EffectTest, CommandsOutsideTheTableDoNothing) {
  Apply();
  // Taken after Apply, whose own host calls must not count.
  const long callsBefore = session.HostCalls();
  for (const PF_Cmd cmd : {2, 5, 6, 7, 8, 9, 10, 12, 16, 20, 22, 25, 26, 1000, -1}) {
    SCOPED_TRACE(cmd);
    EXPECT_EQ(session.Send(cmd), PF_Err_NONE);
    EXPECT_EQ(session.Message(), "");
  }
  EXPECT_EQ(session.HostCalls(), callsBefore);
  ExpectNothingHeld(session);
}

TEST_F(EffectTest, MissingSuiteReturnsBadCallbackParamAndReleasesWhatWasAcquired) {
  sim::FaultPlan plan;
  // The handle suite is acquired before this one is found missing, so the failure path has
  // something to release: one acquisition, one release.
  plan.withheldSuites = {{"AEGP Utility Suite", 11}};
  session.SetFaults(plan);
  EXPECT_EQ(session.GlobalSetup(), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.SuiteAcquisitions("PF Handle Suite", 2), 1);
  EXPECT_EQ(session.SuiteReleases("PF Handle Suite", 2), 1);
  EXPECT_EQ(session.LiveHandles(), 0);
  ExpectNothingHeld(session);
}

}  // namespace
}  // namespace chainrig::testing
