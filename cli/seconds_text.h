// A time as the tool prints it: exactly enough digits to be typed back as the same time.
#pragma once

#include <string>

namespace chainrig::cli {

// The shortest text that reads back as the same double ("2.0000001", "2147483648", "1e+308"); a
// negative zero is "0", the time it is.
std::string SecondsText(double seconds);

}  // namespace chainrig::cli
