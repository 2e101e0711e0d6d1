// The message buffer: formatted into with the host's sprintf, bounded, and cleared each command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "session_test_support.h"

namespace {

using chainrig::simtest::FakeSession;
using ::testing::IsEmpty;

TEST_F(FakeSession, SprintfIntoTheMessageIsBoundedAndClearedBeforeEachCommand) {
  EXPECT_EQ(session.About(), PF_Err_NONE);
  const std::string message = session.Message();
  EXPECT_EQ(message.size(), 255u);
  EXPECT_EQ(message.rfind("Fake, v1.2\rxxx", 0), 0u);
  EXPECT_EQ(session.OutData().return_msg[255], '\0');
  EXPECT_THAT(session.Misuses(), IsEmpty());
  EXPECT_EQ(session.Render(), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "");
}

}  // namespace
