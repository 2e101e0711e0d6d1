// A number as messages show it, the same in every message and under every locale.
#pragma once

#include <string>

namespace chainrig::sim {

// Whole numbers in digits ("30000", not "3e+04"); others in the shortest text that reads back as
// the same double ("0.1", "1e+308").
std::string NumberText(double v);

}  // namespace chainrig::sim
