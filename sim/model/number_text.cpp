#include "sim/model/number_text.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace chainrig::sim {

std::string NumberText(double v) {
  // From 1e15 on the exponent form is the shorter ("1e+308").
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  return nlohmann::json(v).dump();
}

std::string OutsideText(double v, double lo, double hi) {
  return NumberText(v) + " is outside " + NumberText(lo) + " to " + NumberText(hi);
}

std::string NotWholeText(double v) {
  return NumberText(v) + " is not a whole number";
}

}  // namespace chainrig::sim
