#include "cli/clock_seam.h"

#include <cstdlib>
#include <string>

namespace chainrig::cli {

void SetEffectClock(long long seconds) {
  const std::string value = std::to_string(seconds);
#if defined(_WIN32)
  _putenv_s("CHAINRIG_CLOCK", value.c_str());
#else
  setenv("CHAINRIG_CLOCK", value.c_str(), 1);
#endif
}

}  // namespace chainrig::cli
