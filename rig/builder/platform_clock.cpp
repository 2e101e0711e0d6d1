/*
 * Supplies the current time in whole seconds and splits such a time into calendar fields.
 * CurrentCalendarSeconds prefers a valid number from the environment and otherwise reads the
 * system clock. ToLocalTime clamps its input, asks the system for local fields and falls back to
 * UtcTime when that call fails.
 */
#include "rig/builder/platform_clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "chainrig/effect_identity.h"

namespace chainrig {
namespace {

// ToLocalTime casts its seconds to time_t, and kLatestSeconds does not fit in 32 bits.
static_assert(sizeof(std::time_t) >= sizeof(std::int64_t), "the clock needs a 64-bit time_t");

// Windows' localtime_s refuses times before 1970 and after the year 3000.
constexpr std::int64_t kEarliestSeconds = 0;
constexpr std::int64_t kLatestSeconds = 32535215999;

std::optional<std::int64_t> ClockOverride() {
  const char* text = std::getenv(kClockVariable);
  if (text == nullptr) {
    return std::nullopt;
  }
  const std::string_view digits = text;
  // from_chars alone would accept a leading minus and would read "12ab" as 12, so the whole text
  // is checked first.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::int64_t seconds = 0;
  // Only digits remain, so the one way to fail is a number beyond 64 bits.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), seconds).ec != std::errc()) {
    return std::nullopt;
  }
  return seconds;
}

bool SystemLocalTime(std::time_t seconds, std::tm& out) {
#ifdef _WIN32
  // The two calls take their arguments in opposite order and report success differently: zero
  // here, a non-null pointer from localtime_r.
  return localtime_s(&out, &seconds) == 0;
#else
  return localtime_r(&seconds, &out) != nullptr;
#endif
}

CalendarTime UtcTime(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds{seconds}};
  // Flooring to the day leaves the clock time as the remainder: 90061 seconds give 1970-01-02 and
  // 3661 seconds, which is 01:01:01.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  return CalendarTime{
      .year = static_cast<int>(date.year()),
      .month = static_cast<int>(static_cast<unsigned>(date.month())),
      .day = static_cast<int>(static_cast<unsigned>(date.day())),
      .hour = static_cast<int>(clock.hours().count()),
      .minute = static_cast<int>(clock.minutes().count()),
      .second = static_cast<int>(clock.seconds().count()),
      .weekday = static_cast<int>(weekday{day}.c_encoding()),
  };
}

}  // namespace

std::int64_t CurrentCalendarSeconds() {
  if (const std::optional<std::int64_t> fixed = ClockOverride()) {
    return *fixed;
  }
  const auto now = std::chrono::system_clock::now();
  return std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
}

CalendarTime ToLocalTime(std::int64_t seconds) {
  const std::int64_t clamped = std::clamp(seconds, kEarliestSeconds, kLatestSeconds);
  std::tm local{};
  if (!SystemLocalTime(static_cast<std::time_t>(clamped), local)) {
    return UtcTime(clamped);
  }
  // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January 2024. Its
  // weekday already starts at 0 for Sunday, as c_encoding does in UtcTime.
  return CalendarTime{
      .year = local.tm_year + 1900,
      .month = local.tm_mon + 1,
      .day = local.tm_mday,
      .hour = local.tm_hour,
      .minute = local.tm_min,
      .second = local.tm_sec,
      .weekday = local.tm_wday,
  };
}

}  // namespace chainrig
