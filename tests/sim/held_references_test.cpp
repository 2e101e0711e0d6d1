// What the effect holds of the host: leaks of every kind, misuse of a released handle, and the
// global data the host keeps until setdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session_test_support.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using simtest::Kinds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(FakeSession, EveryKindOfHeldReferenceIsListed) {
  // Changing this one control makes the effect hold one or more references of each kind; the list
  // of kinds below must match exactly and in this order.
  EXPECT_EQ(session.ChangeParam(fake::kLeak), PF_Err_NONE);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("effect reference", "handle", "stream reference",
                                                  "stream value", "suite"));
  for (const sim::Leak& leak : session.Leaks()) {
    if (leak.kind == "suite") {
      EXPECT_THAT(leak.what, HasSubstr("AEGP Stream Suite v9"));
    }
    if (leak.kind == "stream reference") {
      EXPECT_THAT(leak.what, HasSubstr("parameter 5"));
    }
  }
}

TEST_F(FakeSession, UseOfAReleasedHandleIsAMisuseAndAnError) {
  // The bad calls are recorded as misuses and the command also returns an error. The matchers are
  // ordered, so the stream must be reported before the buffer.
  EXPECT_EQ(session.ChangeParam(fake::kMisuse), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_THAT(session.Misuses(),
              ElementsAre(HasSubstr("AEGP_DisposeStream: released stream reference"),
                          HasSubstr("sprintf: formatting into a buffer other than")));
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, GlobalDataIsTheHostsUntilSetdown) {
  EXPECT_NE(session.GlobalData(), nullptr);
  // The live handle is counted but is no leak, because the effect may keep its global data between
  // commands. Only setdown ends that allowance.
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 0);
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, GlobalDataNotDisposedAtSetdownIsALeak) {
  // Sets the value without delivering a change, so the effect's leak on a changed control does not
  // run and the handle below comes from setdown alone.
  session.SetParamValue(fake::kLeak, true);
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  // The same count of one that is fine before setdown is a leak after it.
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("handle"));
}

}  // namespace
}  // namespace chainrig
