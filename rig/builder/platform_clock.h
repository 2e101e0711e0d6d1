// The calendar clock and local time, the builder's only platform-dependent code.
#pragma once

#include <cstdint>

#include "rig/builder/rig_names.h"

namespace chainrig {

// Seconds since 1970-01-01 00:00:00 UTC. When CHAINRIG_CLOCK holds a whole number of seconds
// (decimal digits only, within 64 bits) that number is the time; any other value is ignored.
std::int64_t CurrentCalendarSeconds();

// Local time (the system's time zone and daylight-saving rules) of a calendar time. Seconds are
// first brought into the range both platforms convert, 1970-01-01 00:00:00 to
// 3000-12-31 23:59:59 UTC; should the system still refuse, the time is given in UTC.
CalendarTime ToLocalTime(std::int64_t seconds);

}  // namespace chainrig
