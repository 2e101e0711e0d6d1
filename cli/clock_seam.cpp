/*
 * Writes a clock in whole seconds, as decimal text, into the process environment, replacing a
 * value set earlier.
 */
#include "cli/clock_seam.h"

#include <cstdlib>
#include <string>

#include "chainrig/effect_identity.h"

namespace chainrig::cli {

void SetEffectClock(long long seconds) {
  const std::string value = std::to_string(seconds);
#if defined(_WIN32)
  _putenv_s(kClockVariable, value.c_str());
#else
  setenv(kClockVariable, value.c_str(), 1);
#endif
}

}  // namespace chainrig::cli
