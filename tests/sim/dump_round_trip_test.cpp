// A rig built by the effect, dumped, read back and dumped again reads the same to the byte: the
// reader loses nothing of what the effect made.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/host/session_dump.h"
#include "sim/io/dump.h"
#include "sim/io/dump_reader.h"
#include "sim/io/scene.h"

namespace chainrig {
namespace {

using nlohmann::json;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return text.str();
}

// The first line where the texts part, so that a failure does not print two whole dumps.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(left, l));
    const bool moreRight = static_cast<bool>(std::getline(right, r));
    if (!more && !moreRight) {
      return "the same";
    }
    if (l != r || more != moreRight) {
      return "line " + std::to_string(line) + ":\n  written: " + l + "\n  again:   " + r;
    }
  }
}

// What the test changes in the loaded project before the effect runs.
using Edit = std::function<void(sim::Project&)>;

// The scene run as `chainrig build` runs it: apply the effect, deliver one change per control the
// scene sets, then the press list.
void BuildScene(sim::Session& session, const std::string& sceneText, const Edit& edit) {
  sim::Scene scene = sim::LoadScene(sceneText);
  if (edit) {
    edit(scene.project);
  }
  sim::OpenScene(session, scene);
  const sim::SceneRunEnd end = sim::RunScene(session, scene);
  ASSERT_EQ(end.stage, sim::SceneStage::kDone) << "action " << end.action;
  ASSERT_EQ(end.err, PF_Err_NONE);
}

const sim::Layer& InstanceLayer(const sim::Project& project) {
  const sim::Layer* layer = project.FindLayer(project.Instance().layerUid);
  if (layer == nullptr) {
    throw std::logic_error("the instance is on no layer");
  }
  return *layer;
}

// A path parented to a null, its layer starting at 1.5 s, and a backdrop: what the examples lack.
std::string ParentedScene() {
  json keys = json::array();
  const double points[][3] = {{200, 300, 0}, {600, 700, 100}, {1000, 300, -150}, {1400, 650, 0}};
  for (int i = 0; i < 4; ++i) {
    keys.push_back({{"time", 0.7 * i}, {"value", points[i]}});
  }
  json layers = json::array({{{"name", "Path"},
                              {"kind", "null"},
                              {"effect", true},
                              {"parent", "Handle"},
                              {"position", {{"value", {960, 540, 0}}, {"keys", keys}}}},
                             {{"name", "Handle"}, {"kind", "null"}, {"layerIs3D", true}},
                             {{"name", "Backdrop"},
                              {"kind", "solid"},
                              {"width", 1920},
                              {"height", 1080},
                              {"color", {20, 20, 30}}}});
  json comp = {{"name", "Main"},   {"width", 1920},     {"height", 1080},  {"pixelAspect", 1.0},
               {"duration", 10.0}, {"frameRate", 25.0}, {"layers", layers}};
  return json{{"project", {{"comps", {comp}}}},
              {"controls", {{"Reveal Animation", "Linear"}, {"Corner Joint", "CC Power Pin"}}}}
      .dump();
}

struct RoundTrip {
  const char* name;
  std::function<std::string()> scene;
  Edit edit;
};

void PrintTo(const RoundTrip& roundTrip, std::ostream* out) {
  *out << roundTrip.name;
}

std::string Example(const char* name) {
  return ReadFile(std::string(CHAINRIG_EXAMPLES_DIR) + "/" + name + ".json");
}

class DumpRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DumpRoundTrip, ReadsBackToTheSameText) {
  sim::Session session(CHAINRIG_EFFECT_PATH);
  ASSERT_NO_FATAL_FAILURE(BuildScene(session, GetParam().scene(), GetParam().edit));
  const std::string written = sim::DumpText(sim::DumpSession(session));

  const sim::ProjectDump read = sim::ReadDumpText(written);
  const std::string again = sim::DumpText(sim::DumpProject(read.project, read.header));
  EXPECT_TRUE(again == written) << FirstDifference(written, again);

  // What the text cannot show: the effect is the project's instance again, on the same layer,
  // with its parameters as the library registered them.
  const sim::Project& built = session.HostProject();
  const sim::Layer& layer = InstanceLayer(read.project);
  EXPECT_EQ(layer.name, InstanceLayer(built).name);
  EXPECT_EQ(layer.compId, InstanceLayer(built).compId);
  const auto& params = read.project.Instance().params;
  ASSERT_EQ(params.size(), built.Instance().params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    EXPECT_EQ(params[i]->matchName, built.Instance().params[i]->matchName);
    EXPECT_EQ(params[i]->kind, built.Instance().params[i]->kind) << params[i]->name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DumpRoundTrip,
    ::testing::Values(RoundTrip{"zigzag", [] { return Example("zigzag"); }, {}},
                      RoundTrip{"helix", [] { return Example("helix"); }, {}},
                      RoundTrip{"reveal", [] { return Example("reveal"); }, {}},
                      RoundTrip{"refused_too_long", [] { return Example("refused_too_long"); }, {}},
                      RoundTrip{"parented_late_start", ParentedScene,
                                [](sim::Project& project) {
                                  for (const auto& layer : project.ProjectOrder()[1]->layers) {
                                    layer->offset = 1.5;
                                    layer->inPoint = 1.5;
                                  }
                                }}),
    [](const ::testing::TestParamInfo<RoundTrip>& scene) { return std::string(scene.param.name); });

}  // namespace
}  // namespace chainrig
