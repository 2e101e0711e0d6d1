// Arbitrary Position keys on the motion path layer, pressed through the effect's entry point on
// the substitute host: times and values as raw doubles (NaN, infinities, huge and negative
// numbers), unsorted and repeated times, up to tens of thousands of keys. Whatever the outcome,
// the effect holds nothing afterwards, misuses no handle and leaves no undo group open.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "host/suite_versions.h"
#include "host/suites.h"
#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/io/scene.h"

namespace {

constexpr std::size_t kKeyBytes = 4 * sizeof(double);
constexpr std::size_t kMaxKeys = 40000;
// Longer paths are read and checked in full, but the rig is not built: a building suite is
// withheld, so the press ends before the project changes and each input stays quick.
constexpr std::size_t kMaxBuiltKeys = 40;

constexpr char kScene[] = R"({"project": {"comps": [{"name": "Main", "width": 1920, "height": 1080,
  "pixelAspect": 1.0, "duration": 10.0, "frameRate": 25.0, "layers": [
  {"name": "Path", "kind": "null", "effect": true, "position": {"value": [960, 540, 0]}}]}]},
  "press": ["Create"]})";

chainrig::sim::Layer& MotionPathLayer(chainrig::sim::Project& project) {
  return *project.FindLayer(project.Instance().layerUid);
}

double ReadDouble(const std::uint8_t* at) {
  double value = 0.0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void Fail(const std::string& what) {
  std::cerr << what << "\n";
  std::abort();
}

}  // namespace

// The fuzzer counts coverage inside the effect library too, so the library must stay mapped
// while sessions load and unload it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (dlopen(CHAINRIG_EFFECT_PATH, RTLD_NOW | RTLD_NODELETE) == nullptr) {
    Fail(std::string("cannot load the effect: ") + dlerror());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  // Byte 0: Uprez Factor and the Reveal Animation's item; bytes 2 and 3: how many times the keys
  // repeat.
  const int uprez = data[0] % 4 + 1;
  const int reveal = (data[0] >> 2) % 3 == 0 ? 1 : 3 + (data[0] >> 2) % 3;
  const std::size_t repeat = 1 + (data[2] | (data[3] << 8));
  const std::uint8_t* keysAt = data + 4;
  const std::size_t distinct = (size - 4) / kKeyBytes;

  chainrig::sim::Session session(CHAINRIG_EFFECT_PATH);
  chainrig::sim::Scene scene = chainrig::sim::LoadScene(kScene);
  scene.controls = {{"Uprez Factor", uprez}, {"Reveal Animation", reveal}};
  auto& keys =
      scene.project.LayerStream(MotionPathLayer(scene.project), AEGP_LayerStream_POSITION)->keys;
  for (std::size_t r = 0; r < repeat && distinct > 0 && keys.size() < kMaxKeys; ++r) {
    for (std::size_t k = 0; k < distinct && keys.size() < kMaxKeys; ++k) {
      const std::uint8_t* at = keysAt + k * kKeyBytes;
      chainrig::sim::Keyframe key;
      key.time = ReadDouble(at);
      key.value.n = {ReadDouble(at + 8), ReadDouble(at + 16), ReadDouble(at + 24), 0.0};
      keys.push_back(key);
    }
  }
  if (keys.size() > kMaxBuiltKeys) {
    chainrig::sim::FaultPlan plan;
    plan.withheldSuites = {{AEGP_UtilitySuite::kName, chainrig::kUtilitySuiteVersion}};
    session.SetFaults(plan);
  }

  chainrig::sim::OpenScene(session, scene);
  const chainrig::sim::SceneRunEnd end = chainrig::sim::RunScene(session, scene);
  if (end.stage == chainrig::sim::SceneStage::kGlobalSetup ||
      end.stage == chainrig::sim::SceneStage::kParamsSetup) {
    Fail("setup failed");
  }

  for (const chainrig::sim::Leak& leak : session.Leaks()) {
    Fail("held after Create: " + leak.kind + ": " + leak.what);
  }
  for (const std::string& misuse : session.Misuses()) {
    Fail("misuse: " + misuse);
  }
  for (const chainrig::sim::UndoGroup& group : session.HostProject().UndoGroups()) {
    if (!group.closed) {
      Fail("undo group left open");
    }
  }
  session.GlobalSetdown();
  return 0;
}
