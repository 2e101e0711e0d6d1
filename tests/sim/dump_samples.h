// What the dump tests put into a project: plain values, and instance parameters with one of each
// kind the effect registers, the first one hidden.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sim/model/project.h"

namespace chainrig::testing {

inline sim::Value Numbers(std::array<double, 4> n) {
  sim::Value v;
  v.n = n;
  return v;
}

inline std::vector<std::unique_ptr<sim::Stream>> SampleInstanceParams() {
  std::vector<std::unique_ptr<sim::Stream>> params;
  params.push_back(
      sim::MakeStream("KF Chainrig-0001", "Width", sim::ValueKind::kOneD, Numbers({50, 0, 0, 0})));
  params.back()->hidden = true;
  params.push_back(sim::MakeStream("KF Chainrig-0002", "Start Color", sim::ValueKind::kColor,
                                   Numbers({1, 0.5, 0.25, 0})));
  params.push_back(sim::MakeStream("KF Chainrig-0003", "", sim::ValueKind::kNoData));
  return params;
}

}  // namespace chainrig::testing
