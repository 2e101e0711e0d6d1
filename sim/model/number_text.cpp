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

}  // namespace chainrig::sim
