// The small project the engine's own tests start from: a 200 x 100 composition "Main" of 10 s at
// 25 frames a second, a null source, and a 3-D layer "L" of it; each test adds what it needs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/model/project.h"

namespace chainrig::testing {

class EngineProject : public ::testing::Test {
 protected:
  sim::Project project;
  sim::Item& comp = project.NewComp("Main", 0, 200, 100, {1, 1}, 10.0, 25.0, std::nullopt);
  sim::Item& source =
      project.NewSolid("Null", 0, 100, 50, {1, 1, 1, 1}, {1, 1}, sim::ItemType::kNullSource);
  sim::Layer& layer = NewLayer("L");

  // A 3-D layer of the null source, in "Main" unless another composition is named.
  sim::Layer& NewLayer(const std::string& name) { return NewLayer(comp, name); }
  sim::Layer& NewLayer(sim::Item& in, const std::string& name) {
    sim::Layer& made = project.NewLayer(in, source, name, 0.0);
    made.is3D = true;
    return made;
  }
  sim::Stream& Stream(sim::Layer& on, AEGP_LayerStream which) {
    return *project.LayerStream(on, which);
  }
};

}  // namespace chainrig::testing
