// The tool fixes the calendar clock the effect reads through one environment variable that the
// effect's platform file honours (a testing aid, documented in the README).
#pragma once

namespace chainrig::cli {

// The last second the effect's time stamp shows, the end of the year 3000 (the effect's
// rig/builder/platform_clock.cpp holds later clocks there); the tool takes clocks up to it.
inline constexpr long long kLatestClock = 32535215999;

void SetEffectClock(long long seconds);

}  // namespace chainrig::cli
