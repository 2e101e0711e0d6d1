// The log of host calls: their names, their order, and what stays when the log is off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "session_test_support.h"
#include "sim/host/fault_names.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::ElementsAre;

// Without the log, calls are still counted, faults still reached and the first failure named.
TEST_F(FakeSession, WithTheCallLogOffCountsFaultsAndTheFirstFailureStay) {
  // These are copies, taken as the baseline that must still match after calls made with the log
  // off.
  const std::vector<std::string> logged = session.CallLog();
  const std::vector<std::string> suites = session.CallSuites();
  ASSERT_EQ(logged.size(), static_cast<std::size_t>(session.HostCalls()));
  session.KeepCallLog(false);
  const long from = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  const long calls = session.HostCalls() - from;
  // The fault below is set 3 calls ahead, so a parameter change must make more calls than that for
  // the fault to be reached.
  EXPECT_GT(calls, 5);

  sim::FaultPlan plan;
  plan.failAt = session.HostCalls() + 3;
  session.SetFaults(plan);
  ASSERT_NE(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_TRUE(session.FaultReached());
  ASSERT_TRUE(session.FailedCall());
  EXPECT_TRUE(session.FailedCall()->injected);
  EXPECT_TRUE(sim::IsHostCall(session.FailedCall()->call)) << session.FailedCall()->call;
  EXPECT_EQ(session.CallLog(), logged) << "nothing logged while off";
  EXPECT_EQ(session.CallSuites(), suites);

  // The fault plan is cleared first, so this change runs to its end again and its call count can
  // be compared with the first one.
  session.SetFaults({});
  session.KeepCallLog(true);
  const long again = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_EQ(session.HostCalls() - again, calls);
  EXPECT_EQ(session.CallLog().size(), logged.size() + static_cast<std::size_t>(calls));
  EXPECT_EQ(session.CallSuites().size(), session.CallLog().size());
}

TEST_F(FakeSession, EveryCallOfTheLogIsAKnownHostFunction) {
  session.ChangeParam(fake::kWidth);
  PF_EventExtra event = session.DrawEvent();
  session.Event(event);
  for (const std::string& call : session.CallLog()) {
    EXPECT_TRUE(sim::IsHostCall(call)) << call;
  }
  // Shows that the lookup can say no; otherwise the loop above would prove nothing.
  EXPECT_FALSE(sim::IsHostCall("NoSuchCall"));
  const auto suites = sim::OfferedSuites();
  EXPECT_NE(std::find(suites.begin(), suites.end(),
                      std::pair<std::string, int32_t>{"AEGP Dynamic Stream Suite", 5}),
            suites.end());
}

TEST_F(FakeSession, CallLogKeepsTheOrderOfHostCalls) {
  // With the log on there is one entry per host call, so the call count is also the index of the
  // next entry.
  const long from = session.HostCalls();
  session.ChangeParam(fake::kWidth);
  std::vector<std::string> project;
  // begin() and end() come from separate calls, so CallLog() has to return the same container each
  // time and not a copy.
  for (auto it = session.CallLog().begin() + from; it != session.CallLog().end(); ++it) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (it->rfind("AEGP_", 0) == 0) project.push_back(*it);
  }
  // The order shows the lifetimes: the stream value is disposed of after it is set, the effect
  // after the flag is set, and the two streams last, one disposal for each stream obtained.
  EXPECT_THAT(project, ElementsAre("AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex",
                                   "AEGP_GetNewEffectStreamByIndex", "AEGP_GetNewStreamValue",
                                   "AEGP_SetStreamValue", "AEGP_DisposeStreamValue",
                                   "AEGP_SetDynamicStreamFlag", "AEGP_DisposeEffect",
                                   "AEGP_DisposeStream", "AEGP_DisposeStream"));
}

}  // namespace
}  // namespace chainrig
