// Host calls failed on purpose: by position, by name, and what the failure leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session_test_support.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::IsEmpty;

// Sweeps a fault over the command's host calls. A clean run first counts them; the command is then
// repeated once per call with a different call failing, and after each run nothing may be held or
// misused.
TEST_F(FakeSession, FaultAtEachCallOfACommandLeavesNothingHeld) {
  const long before = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  const long calls = session.HostCalls() - before;
  ASSERT_GT(calls, 15);
  std::set<std::string> failed;
  for (long k = 1; k <= calls; ++k) {
    sim::FaultPlan plan;
    // Positions count from 1 over the whole session, not per command, so the offset is taken
    // afresh each round. With 100 calls made and k at 1, call 101 fails and its name stands at
    // index 100 of the log.
    plan.failAt = session.HostCalls() + k;
    plan.failCode = 77;
    session.SetFaults(plan);
    const PF_Err err = session.ChangeParam(fake::kWidth);
    ASSERT_TRUE(session.FaultReached()) << k;
    const std::string name = session.CallLog()[plan.failAt - 1];
    failed.insert(name);
    if (name == "AEGP_DisposeStream" || name == "AEGP_DisposeEffect") {
      EXPECT_EQ(err, 77) << "a failed release is the command's result";
    } else if (name == "AcquireSuite") {
      // A suite that cannot be acquired gives this error whatever failCode says. A failed
      // ReleaseSuite has no expected result here, only the checks below for leaks and misuses.
      EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    } else if (name != "ReleaseSuite") {
      EXPECT_EQ(err, 77) << name;
    }
    EXPECT_THAT(session.Leaks(), IsEmpty()) << "fault at " << name;
    EXPECT_THAT(session.Misuses(), IsEmpty()) << "fault at " << name;
  }
  EXPECT_TRUE(failed.count("AEGP_DisposeStream"));
  EXPECT_TRUE(failed.count("AEGP_DisposeStreamValue"));
  sim::FaultPlan past;
  // One past the last call: the command ends before the fault comes due, so the fault is never
  // reached. This also shows that the command still makes no more calls than were counted at the
  // start.
  past.failAt = session.HostCalls() + calls + 1;
  session.SetFaults(past);
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FaultReached());
}

TEST_F(FakeSession, TheFirstFailedCallOfACommandIsToldWithWhatTheHostKnows) {
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FailedCall());

  sim::FaultPlan plan;
  plan.withheldSuites = {{"AEGP Dynamic Stream Suite", 2}};
  session.SetFaults(plan);
  ASSERT_NE(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  ASSERT_TRUE(session.FailedCall());
  EXPECT_EQ(sim::Describe(*session.FailedCall()),
            "AcquireSuite returned 1394689636: suite AEGP Dynamic Stream Suite:2 not offered");

  // Resetting the plan offers the withheld suite again, so the failed release is the only fault
  // left.
  plan = {};
  plan.failCalls = {"AEGP_DisposeStream"};
  plan.failCode = 99;
  session.SetFaults(plan);
  ASSERT_EQ(session.ChangeParam(fake::kWidth), 99);
  EXPECT_EQ(sim::Describe(*session.FailedCall()), "AEGP_DisposeStream returned 99 (injected)");
  EXPECT_EQ(session.LastCommand(), PF_Cmd_USER_CHANGED_PARAM);
  EXPECT_EQ(session.LastChangedParam(), fake::kWidth);

  session.SetFaults({});
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FailedCall()) << "each command starts without a failure";
}

TEST_F(FakeSession, FailByNameFailsEveryCallOfThatName) {
  sim::FaultPlan plan;
  plan.failCalls = {"AEGP_DisposeStream"};
  plan.failCode = 99;
  session.SetFaults(plan);
  const long from = session.HostCalls();
  EXPECT_EQ(session.ChangeParam(fake::kWidth), 99);
  // Both releases are attempted: the first failure does not make the command skip the second.
  EXPECT_EQ(Count("AEGP_DisposeStream", from), 2);
  EXPECT_THAT(session.Leaks(), IsEmpty()) << "failed releases still release";
}

TEST_F(FakeSession, FailedHandleFunctionReturnsNull) {
  sim::FaultPlan plan;
  plan.failCalls = {"host_new_handle"};
  session.SetFaults(plan);
  // The session starts with global data already set up, so it is taken down first to let setup run
  // again under the fault.
  ASSERT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 0);
}

}  // namespace
}  // namespace chainrig
