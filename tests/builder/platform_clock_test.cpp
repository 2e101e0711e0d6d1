/*
 * Pins down where the current time comes from and how it becomes local calendar time.
 * CurrentCalendarSeconds must take a plain whole number from the environment variable and fall
 * back to the system clock otherwise. ToLocalTime is checked through the text MakeTimeStamp makes
 * of its result, under time zones set by the test.
 */
#include "rig/builder/platform_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "chainrig/effect_identity.h"
#include "tests/support/scoped_environment.h"

namespace chainrig {
namespace {

std::int64_t SystemSeconds() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
      .time_since_epoch()
      .count();
}

TEST(CurrentCalendarSeconds, TakesAWholeNumberFromTheEnvironment) {
  ScopedEnvironment clock(kClockVariable, "1709647629");
  EXPECT_EQ(CurrentCalendarSeconds(), 1709647629);
}

TEST(CurrentCalendarSeconds, ReadsTheSystemClockOtherwise) {
  // The fallback inputs: unset, empty, trailing letters, signs, a leading space, a fraction, and
  // twenty digits, which overflow int64.
  const std::optional<std::string> values[] = {
      std::nullopt, "", "12abc", "-5", "+5", " 5", "1.5", "99999999999999999999",
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value ? "\"" + *value + "\"" : "unset");
    ScopedEnvironment clock(kClockVariable, value);
    // Reading the clock before and after brackets the result, so a second that ticks over in
    // between cannot fail the test.
    const std::int64_t before = SystemSeconds();
    const std::int64_t got = CurrentCalendarSeconds();
    EXPECT_GE(got, before);
    EXPECT_LE(got, SystemSeconds());
  }
}

TEST(ToLocalTime, FollowsTheTimeZone) {
  {
    ScopedEnvironment zone("TZ", "UTC");
    const CalendarTime t = ToLocalTime(1709647629);
    EXPECT_EQ(MakeTimeStamp(t), "Tue Mar 05 14:07:09 2024\n");
  }
  {
    // POSIX zone two hours east of UTC, no daylight saving.
    ScopedEnvironment zone("TZ", "XST-2");
    EXPECT_EQ(MakeTimeStamp(ToLocalTime(1709647629)), "Tue Mar 05 16:07:09 2024\n");
  }
}

TEST(ToLocalTime, ClampsToTheRangeEveryPlatformConverts) {
  ScopedEnvironment zone("TZ", "UTC");
  // A negative time is raised to 0, the start of 1970.
  EXPECT_EQ(MakeTimeStamp(ToLocalTime(-1)), "Thu Jan 01 00:00:00 1970\n");
  // The highest second that is still converted as it is; the int64 maximum below must land on the
  // same one.
  EXPECT_EQ(MakeTimeStamp(ToLocalTime(32535215999)), "Wed Dec 31 23:59:59 3000\n");
  EXPECT_EQ(MakeTimeStamp(ToLocalTime(std::numeric_limits<std::int64_t>::max())),
            "Wed Dec 31 23:59:59 3000\n");
}

}  // namespace
}  // namespace chainrig
