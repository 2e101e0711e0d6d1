// What the tests of the evaluated rig share: the rig's layers in the composition the effect
// built it in, and a little vector arithmetic.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/rig_report.h"
#include "sim/host/scene_run.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {

using engine::Vec3;

inline double Distance(const Vec3& a, const Vec3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

inline Vec3 Minus(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline double Dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

class RigTest : public CreateTest {
 protected:
  // The rig composition's point layers and segment layers, in path order.
  struct Rig {
    std::vector<const sim::Layer*> points;
    std::vector<const sim::Layer*> segments;
  };

  Rig Layers() const {
    const sim::Item& comp = RigComp(project());
    const std::size_t m =
        static_cast<std::size_t>(project().LayerIndex(MotionPathLayer(project())));
    const std::size_t count = [&] {
      std::size_t n = 0;
      while (m + 1 + n < comp.layers.size() && comp.layers[m + 1 + n]->isNull) {
        ++n;
      }
      return n;
    }();
    Rig rig;
    for (std::size_t i = 0; i < count; ++i) {
      rig.points.push_back(comp.layers[m + 1 + i].get());
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
      rig.segments.push_back(comp.layers[m + 1 + count + i].get());
    }
    return rig;
  }

  // An example scene as the tool builds it: its controls delivered as changes, then its press list.
  void BuildExample(const std::string& name) {
    std::ifstream in(std::string(CHAINRIG_EXAMPLES_DIR) + "/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    sim::Scene scene = sim::LoadScene(text.str());
    sim::OpenScene(session, scene);
    const sim::SceneRunEnd end = sim::RunScene(session, scene);
    EXPECT_EQ(end.stage, sim::SceneStage::kDone);
    EXPECT_EQ(end.err, PF_Err_NONE);
  }

  engine::RigReport Report(engine::Evaluator& evaluator, double time) const {
    return engine::ReportRig(evaluator, RigComp(project()), time);
  }
};

}  // namespace chainrig::testing
