// The tool fixes the calendar clock the effect reads through one environment variable that the
// effect's platform file honours (a testing aid, documented in the README).
#pragma once

namespace chainrig::cli {

void SetEffectClock(long long seconds);

}  // namespace chainrig::cli
