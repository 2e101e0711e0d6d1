// What the Create tests and the engine tests share: scenes made in the test, a session driven the
// way the host drives it, lookups into the project the effect leaves, and the expected texts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chainrig/effect_identity.h"
#include "rig/builder/platform_clock.h"
#include "sim/host/scene_run.h"
#include "sim/io/scene.h"
#include "tests/support/effect_session.h"
#include "tests/support/scoped_environment.h"

namespace chainrig::testing {

// Tue Mar 05 14:07:09 2024 in UTC, the time zone every Create test runs in.
inline constexpr std::int64_t kClock = 1709647629;
inline constexpr char kClockStamp[] = "Tue Mar 05 14:07:09 2024\n";

// The classic 15-bit generator the rig is seeded with, written out here on its own.
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_;
};

// The motion path layer's new name: the tag takes the next four draws.
inline std::string RigLayerName(Draws& draws) {
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name = "Chainrig [";
  for (int i = 0; i < 4; ++i) {
    name += kAlphabet[static_cast<std::size_t>(draws.Next() % 36)];
  }
  return name + "]";
}
inline std::string RigLayerName(std::int64_t seed) {
  Draws draws(static_cast<std::uint32_t>(seed));
  return RigLayerName(draws);
}

struct PathKey {
  double time;
  double x, y, z;
};

// One composition "Main", 1920 x 1080 at 25 fps, 10 seconds: `above` solids, the null "Path"
// that carries the effect and whose Position has `keys`, then `below` solids.
inline nlohmann::json PathScene(const std::vector<PathKey>& keys, int above = 0, int below = 0) {
  using nlohmann::json;
  const auto solid = [](const std::string& name) {
    return json{{"name", name},
                {"kind", "solid"},
                {"width", 100},
                {"height", 100},
                {"color", {10, 20, 30}}};
  };
  json layers = json::array();
  for (int i = 0; i < above; ++i) {
    layers.push_back(solid("Above " + std::to_string(i)));
  }
  json keyList = json::array();
  for (const PathKey& key : keys) {
    keyList.push_back({{"time", key.time}, {"value", {key.x, key.y, key.z}}});
  }
  layers.push_back({{"name", "Path"},
                    {"kind", "null"},
                    {"effect", true},
                    {"position", {{"value", {960, 540, 0}}, {"keys", keyList}}}});
  for (int i = 0; i < below; ++i) {
    layers.push_back(solid("Below " + std::to_string(i)));
  }
  json comp = {{"name", "Main"},   {"width", 1920},     {"height", 1080},  {"pixelAspect", 1.0},
               {"duration", 10.0}, {"frameRate", 25.0}, {"layers", layers}};
  return json{{"project", {{"comps", json::array({comp})}}}};
}

// A control's index by the name the effect registered it with.
inline PF_ParamIndex ControlNamed(const sim::Session& session, const std::string& name) {
  const PF_ParamIndex index = session.ParamIndex(name);
  if (index == 0) {
    throw std::logic_error("no control " + name);
  }
  return index;
}

// The Create button carries a label but no name; the host finds it by its label.
inline PF_ParamIndex CreateButton(const sim::Session& session) {
  const PF_ParamIndex index = sim::ButtonIndex(session.RegisteredParams(), "Create");
  if (index == 0) {
    throw std::logic_error("no Create button");
  }
  return index;
}

// Names that try to end a string literal, a line or a comment.
inline const std::vector<const char*> kHostileNames = {
    "Comp \"1\"",
    "back\\slash\\",
    "line\rbreak\nand more",
    "end */ of comment",
    "'); thisComp.remove(); ('",
    "\"); x = 1; (\"",
    "line\xE2\x80\xA8separator",
    "all \" \\ \r \n */ '); \xE2\x80\xA8 at once"};

// Four keys, the composition and the motion path layer named `name`, a solid above and below
// named after it.
inline nlohmann::json HostileNameScene(const std::string& name) {
  nlohmann::json scene =
      PathScene({{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}, {3, 900, 300, 50}}, 1, 1);
  scene["project"]["comps"][0]["name"] = name;
  scene["project"]["comps"][0]["layers"][0]["name"] = name + " above";
  scene["project"]["comps"][0]["layers"][1]["name"] = name;
  scene["project"]["comps"][0]["layers"][2]["name"] = name + " below";
  return scene;
}

// Puts the scene's project into a session that has not run a command yet.
inline void LoadScene(sim::Session& session, const nlohmann::json& scene) {
  sim::Scene loaded = sim::LoadScene(scene.dump());
  sim::OpenScene(session, loaded);
}

// --- Lookups into the project -------------------------------------------------------------

inline const sim::Layer& MotionPathLayer(const sim::Project& project) {
  return *project.FindLayer(project.Instance().layerUid);
}

inline const sim::Item& RigComp(const sim::Project& project) {
  return project.CompOf(MotionPathLayer(project));
}

inline std::vector<std::string> LayerNames(const sim::Item& comp) {
  std::vector<std::string> names;
  for (const auto& layer : comp.layers) {
    names.push_back(layer->name);
  }
  return names;
}

// Every item of that type and name, in the project's order.
inline std::vector<const sim::Item*> ItemsNamed(const sim::Project& project, sim::ItemType type,
                                                std::string_view name) {
  std::vector<const sim::Item*> found;
  for (const sim::Item* item : project.ProjectOrder()) {
    if (item->type == type && item->name == name) {
      found.push_back(item);
    }
  }
  return found;
}

inline const sim::Item& SourceOf(const sim::Project& project, const sim::Layer& layer) {
  return *project.FindItem(layer.sourceId);
}

inline const sim::Stream* FindStream(const sim::Stream& group, std::string_view dumpKey) {
  for (const auto& child : group.children) {
    if (child->dumpKey == dumpKey) {
      return child.get();
    }
    if (const sim::Stream* inner = FindStream(*child, dumpKey)) {
      return inner;
    }
  }
  return nullptr;
}

// A layer stream by its key in the project dump.
inline const sim::Stream& LayerStream(const sim::Layer& layer, std::string_view dumpKey) {
  const sim::Stream* stream = FindStream(*layer.root, dumpKey);
  if (stream == nullptr) {
    throw std::logic_error("no layer stream " + std::string(dumpKey));
  }
  return *stream;
}

inline std::array<double, 3> Xyz(const sim::Value& value) {
  return {value.n[0], value.n[1], value.n[2]};
}

// --- Expected expression texts ------------------------------------------------------------

inline std::string ExpressionHeader() {
  return std::string("/* Chainrig, v1.2.0. ") + kRightsNotice + " */";
}

// header, CR, body, ";"
inline std::string Composed(std::string_view body) {
  return ExpressionHeader() + "\r" + std::string(body) + ";";
}

// header, CR, each prelude line and its CR, CR, body, ";"
inline std::string Composed(std::initializer_list<std::string> prelude, std::string_view body) {
  std::string text = ExpressionHeader() + "\r";
  for (const std::string& line : prelude) {
    text += line + "\r";
  }
  return text + "\r" + std::string(body) + ";";
}

inline std::string Var(std::string_view name, int value) {
  return "var " + std::string(name) + " = " + std::to_string(value) + ";";
}

// `literal` is the content of the string literal as it must appear, escapes included.
inline std::string VarText(std::string_view name, std::string_view literal) {
  return "var " + std::string(name) + " = \"" + std::string(literal) + "\";";
}

// --- The session -------------------------------------------------------------------------

// A session on a scene of the test's own, the clock fixed and local time in UTC.
class CreateTest : public EffectTest {
 protected:
  // Loads the scene, then global setup and parameter setup as when the user applies the effect.
  void Open(const nlohmann::json& scene) {
    LoadScene(session, scene);
    Apply();
  }

  PF_ParamIndex Control(const std::string& name) const { return ControlNamed(session, name); }

  // Each setter changes the control as the user does: the value, then the change command.
  void Choose(const std::string& control, const std::string& item) {
    session.SetPopupItem(Control(control), item);
    EXPECT_EQ(session.ChangeParam(Control(control)), PF_Err_NONE) << control;
  }
  void SetNumber(const std::string& control, double value) {
    session.SetParamValue(Control(control), value);
    EXPECT_EQ(session.ChangeParam(Control(control)), PF_Err_NONE) << control;
  }
  void SetFlag(const std::string& control, bool value) {
    session.SetParamValue(Control(control), value);
    EXPECT_EQ(session.ChangeParam(Control(control)), PF_Err_NONE) << control;
  }
  void SetColor(const std::string& control, PF_Pixel value) {
    session.SetParamValue(Control(control), value);
    EXPECT_EQ(session.ChangeParam(Control(control)), PF_Err_NONE) << control;
  }

  PF_Err PressCreate() { return session.ChangeParam(CreateButton(session)); }

  const sim::Project& project() const { return session.HostProject(); }

  // The rig composition's layer at that 0-based host index.
  const sim::Layer& RigLayer(std::size_t index) const { return *RigComp(project()).layers[index]; }

 private:
  ScopedEnvironment zone_{"TZ", "UTC"};
  ScopedEnvironment clock_{kClockVariable, std::to_string(kClock)};
};

}  // namespace chainrig::testing
