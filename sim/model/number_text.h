// A number as messages show it, the same in every message and under every locale.
#pragma once

#include <string>

namespace chainrig::sim {

// Whole numbers in digits ("30000", not "3e+04"); others in the shortest text that reads back as
// the same double ("0.1", "1e+308").
std::string NumberText(double v);

// The refusals of a number out of its range and of one that is not whole, in every message's words:
// "5000 is outside 1 to 3000", "2.5 is not a whole number".
std::string OutsideText(double v, double lo, double hi);
std::string NotWholeText(double v);

}  // namespace chainrig::sim
