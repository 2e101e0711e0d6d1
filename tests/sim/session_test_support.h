// A session on the fake effect with a small project whose only layer carries the effect.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_effect_controls.h"
#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/io/scene.h"

namespace chainrig::simtest {

// The effect sits on the second layer, whose two position keys carry it 100 units along x in the
// first two of the four seconds.
inline constexpr const char* kOneLayerScene = R"({
  "project": {
    "comps": [{
      "name": "Main", "width": 640, "height": 360, "duration": 4.0, "frameRate": 25,
      "layers": [
        {"name": "Top", "kind": "solid", "width": 640, "height": 360, "color": [0, 0, 255]},
        {"name": "Path", "kind": "null", "effect": true,
         "position": {"keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [100, 0, 0]}]}}
      ]
    }]
  }
})";

class FakeSession : public ::testing::Test {
 protected:
  FakeSession() : session(FAKE_EFFECT_PATH) {
    // The project goes in before SetUp applies the effect, so setup already runs against this
    // scene.
    session.HostProject() = sim::LoadScene(kOneLayerScene).project;
  }
  void SetUp() override {
    ASSERT_EQ(sim::ApplyEffect(session), PF_Err_NONE);
    // A clean return alone is not enough: the last command shows that parameter setup was reached.
    ASSERT_EQ(session.LastCommand(), PF_Cmd_PARAMS_SETUP) << "declined: " << session.Message();
  }

  // Counts exact matches from log index `from`, which must not exceed the log's size: with A, B, A
  // and `from` 1, A counts once.
  long Count(const std::string& name, long from = 0) const {
    const auto& log = session.CallLog();
    return std::count(log.begin() + from, log.end(), name);
  }

  sim::Session session;
};

// A suite the test calls the host through, as the effect would.
template <class Suite>
const Suite& Acquire(sim::Session& session, int32_t version) {
  const void* raw = nullptr;
  // The name comes from the suite type, so callers choose only the version.
  session.BasicSuite()->AcquireSuite(Suite::kName, version, &raw);
  return *static_cast<const Suite*>(raw);
}

inline std::vector<std::string> Kinds(const std::vector<sim::Leak>& leaks) {
  std::vector<std::string> kinds;
  for (const sim::Leak& leak : leaks) {
    kinds.push_back(leak.kind);
  }
  // Sorting makes comparisons independent of leak order; repeated kinds stay.
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

}  // namespace chainrig::simtest
