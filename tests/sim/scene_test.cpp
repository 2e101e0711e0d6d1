/*
 * Turns scene text into a project with its list of presses, and checks both what is built and what
 * is refused. Most tests take the JSON of GoodScene, change one thing, dump it to text and pass it
 * to LoadScene, so the whole path from parsing to building is run. Faults come back as a
 * SceneError that carries the path of the field. Values for controls are resolved apart from
 * loading, by ResolveControls against a list of parameter definitions, which Controls builds by
 * hand.
 */
#include "sim/io/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <variant>

#include "sim/host/control_kinds.h"
#include "sim/host/scene_controls.h"

namespace chainrig {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// The other tests reach into this by position: comps[0] is Main with the layers Pre and Path,
// comps[1] is Sub with Red. Things are used before they are listed: Inner comes before its parent
// Outer, Main's layer uses Sub ahead of it, and the key at 2.0 precedes the one at 0.0. A new item
// put in front of these shifts the paths the tests expect.
json GoodScene() {
  return json::parse(R"({
    "host": {"version": [14, 0], "installedEffects": ["CC Power Pin"]},
    "project": {
      "folders": [{"name": "Inner", "parent": "Outer"}, {"name": "Outer", "parent": null}],
      "comps": [
        {"name": "Main", "width": 1920, "height": 1080, "pixelAspect": 1.0, "duration": 10.0,
         "frameRate": 29.97, "parentFolder": "Inner",
         "layers": [
           {"name": "Pre", "kind": "comp", "source": "Sub"},
           {"name": "Path", "kind": "null", "effect": true, "parent": "Pre",
            "position": {"value": [960, 540],
                         "keys": [{"time": 2.0, "value": [900, 300, -200]},
                                  {"time": 0.0, "value": [100, 540, 0]}]}}
         ]},
        {"name": "Sub", "width": 100, "height": 100, "duration": 5, "frameRate": 25,
         "layers": [{"name": "Red", "kind": "solid", "width": 10, "height": 20,
                     "color": [255, 0, 0]}]}
      ]
    },
    "controls": {"Width": 50},
    "press": ["Create", {"set": {"Ambient": 20}}, {"rename": {"layer": "Path", "to": "New"}},
              {"moveKey": {"layer": "Path", "key": 1, "time": 3.0}}]
  })");
}

TEST(Scene, BuildsTheProjectAsListed) {
  sim::Scene scene = sim::LoadScene(GoodScene().dump());
  EXPECT_EQ(scene.versionMajor, 14);
  std::vector<std::string> names;
  for (const sim::Item* item : scene.project.ProjectOrder()) names.push_back(item->name);
  // The unnamed first item is the root. Folders come before what they hold, so Main follows Inner.
  // Path and Red are the items behind the null and the solid; Pre adds none, since its source is
  // the comp Sub.
  EXPECT_THAT(names, ElementsAre("", "Outer", "Inner", "Main", "Sub", "Path", "Red"));
  const sim::Item& main = *scene.project.ProjectOrder()[3];
  ASSERT_EQ(main.layers.size(), 2u);
  EXPECT_EQ(main.layers[0]->name, "Pre");
  sim::Layer& path = *main.layers[1];
  EXPECT_TRUE(path.isNull);
  EXPECT_EQ(path.parentUid, main.layers[0]->uid);
  // The layer marked "effect": true is the one that carries the project's effect instance.
  EXPECT_EQ(scene.project.Instance().layerUid, path.uid);
  // Held by reference, so that the edits applied further down show in it.
  const sim::Stream& position = *scene.project.LayerStream(path, AEGP_LayerStream_POSITION);
  ASSERT_EQ(position.keys.size(), 2u);
  EXPECT_EQ(position.keys[0].value.n[0], 100) << "keys sorted by time";
  // The scene gives the value as two numbers, 960 and 540; the third is filled in as 0.
  EXPECT_EQ(position.value.n[2], 0);
  // The scene lists one effect, yet it stands third: two entries come before it that the scene
  // does not give.
  EXPECT_EQ(scene.project.Installed()[2].matchName, "CC Power Pin");
  ASSERT_EQ(scene.press.size(), 4u);
  EXPECT_EQ(std::get<sim::PressSet>(scene.press[1].act).values["Ambient"], 20);

  // Edits are loaded with the scene but change nothing until applied. The move goes first, while
  // the layer still has the name "Path" that both presses give it.
  sim::ApplyEdit(scene.project, scene.press[3]);
  EXPECT_EQ(position.keys[1].time, 3.0);
  // The key number counts from 1 in time order. Key 1 is the one at 0.0 with value 100; moved to
  // 3.0 it passes the key at 2.0 and so ends up second, at keys[1].
  EXPECT_EQ(position.keys[1].value.n[0], 100) << "the moved key keeps its value";
  sim::ApplyEdit(scene.project, scene.press[2]);
  EXPECT_EQ(path.name, "New");
}

// Each folder is made after its parent whatever the order of the list, with no stack deeper for a
// long chain of nested folders than for a short one.
TEST(Scene, FoldersNestedTwentyThousandDeepListedInnermostFirst) {
  constexpr int kDepth = 20000;
  json scene = GoodScene();
  json folders = json::array();
  // Folder Fi lands at list position kDepth - i, so F20000 is at 0 and F1, whose parent is null,
  // at 19999.
  for (int i = kDepth; i >= 1; --i) {
    folders.push_back({{"name", "F" + std::to_string(i)},
                       {"parent", i == 1 ? json(nullptr) : json("F" + std::to_string(i - 1))}});
  }
  scene["project"]["folders"] = folders;
  scene["project"]["comps"][0]["parentFolder"] = "F" + std::to_string(kDepth);
  sim::Scene loaded = sim::LoadScene(scene.dump());
  const std::vector<const sim::Item*> order = std::as_const(loaded.project).ProjectOrder();
  // The five beyond the folders are the root, Main, Sub, Path and Red.
  ASSERT_EQ(order.size(), kDepth + 5u);
  // The root is at 0, so Fi stands at i with its parent just before it. ASSERT stops at the first
  // mismatch instead of printing thousands.
  for (int i = 1; i <= kDepth; ++i) {
    ASSERT_EQ(order[i]->name, "F" + std::to_string(i));
    ASSERT_EQ(order[i]->parentId, order[i - 1]->id);
  }
  EXPECT_EQ(order[kDepth + 1]->name, "Main");

  // F1 now has F20000 as its parent, which closes the ring. The walk starts at position 0 with
  // F20000 and climbs to F1 last, so the refusal names position 19999.
  folders[kDepth - 1]["parent"] = "F" + std::to_string(kDepth);
  scene["project"]["folders"] = folders;
  try {
    sim::LoadScene(scene.dump());
    FAIL() << "a cycle of 20,000 folders was taken";
  } catch (const sim::SceneError& e) {
    EXPECT_STREQ(e.what(), "project.folders[19999].parent: folders that hold each other");
  }
}

TEST(Scene, DefaultsToTheHostOfTheBriefAndOneCreate) {
  json j = GoodScene();
  j.erase("host");
  j.erase("press");
  sim::Scene scene = sim::LoadScene(j.dump());
  // With no "host" in the scene the version is 13.1, and with no "press" there is a single Create.
  EXPECT_EQ(scene.versionMajor, 13);
  EXPECT_EQ(scene.versionMinor, 1);
  ASSERT_EQ(scene.press.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<sim::PressCreate>(scene.press[0].act));
  std::vector<std::string> installed;
  for (const auto& e : scene.project.Installed()) installed.push_back(e.matchName);
  // A superset is asked for, so more built-in effects can be added without breaking this test.
  EXPECT_THAT(installed, ::testing::IsSupersetOf({"ADBE Corner Pin", "CC Power Pin"}));
}

// One way to break the good scene and the exact path the refusal must give. The change is made on
// a fresh copy, so cases do not affect one another.
struct BadScene {
  const char* field;
  std::function<void(json&)> spoil;
};

TEST(Scene, RefusalsNameTheField) {
  const json::json_pointer comps("/project/comps");
  // Paths count entries as the scene lists them, not in time order: giving keys[1] the time 2.0
  // repeats keys[0], and the later entry is blamed. Minus zero equals zero, so it clashes in the
  // same way. The empty brackets in "project.comps[].layers[].effect" are for a scene where no
  // layer has the effect, a fault that belongs to no single layer.
  const std::vector<BadScene> cases = {
      {"project", [](json& j) { j.erase("project"); }},
      {"project.comps[0].width", [&](json& j) { j[comps][0]["width"] = 0; }},
      {"project.comps[0].height", [&](json& j) { j[comps][0]["height"] = 30001; }},
      {"project.comps[0].duration", [&](json& j) { j[comps][0].erase("duration"); }},
      {"project.comps[1].name", [&](json& j) { j[comps][1]["name"] = "Main"; }},
      {"project.comps[0].layers[0].kind", [&](json& j) { j[comps][0]["layers"][0]["kind"] = "x"; }},
      {"project.comps[0].layers[0].source",
       [&](json& j) { j[comps][0]["layers"][0]["source"] = "Nope"; }},
      {"project.comps[1].layers[0].source",
       [&](json& j) {
         // Main already holds Sub through its layer Pre, so a layer of Sub with the source Main
         // makes the comps contain each other.
         j[comps][1]["layers"][0] = {{"name", "Loop"}, {"kind", "comp"}, {"source", "Main"}};
       }},
      {"project.comps[1].layers[0].color[2]",
       [&](json& j) {
         j[comps][1]["layers"][0]["color"] = {0, 0, 256};
       }},
      {"project.comps[1].layers[0].width",
       [&](json& j) { j[comps][1]["layers"][0]["width"] = 30001; }},
      {"project.comps[].layers[].effect",
       [&](json& j) { j[comps][0]["layers"][1].erase("effect"); }},
      {"project.comps[1].layers[0].effect",
       [&](json& j) { j[comps][1]["layers"][0]["effect"] = true; }},
      {"project.comps[0].layers[1].parent",
       [&](json& j) { j[comps][0]["layers"][1]["parent"] = "Path"; }},
      {"project.comps[0].layers[1].position.keys[1].time",
       [&](json& j) { j[comps][0]["layers"][1]["position"]["keys"][1]["time"] = 2.0; }},
      {"project.comps[0].layers[1].position.keys[1].time",
       [&](json& j) { j[comps][0]["layers"][1]["position"]["keys"][0]["time"] = -0.0; }},
      {"project.comps[0].layers[1].position.value",
       [&](json& j) { j[comps][0]["layers"][1]["position"]["value"] = {1}; }},
      {"project.comps[0].parentFolder", [&](json& j) { j[comps][0]["parentFolder"] = "Nope"; }},
      {"project.folders[1].parent",
       [](json& j) { j["project"]["folders"][1]["parent"] = "Inner"; }},
      {"project.folders[0].parent", [](json& j) { j["project"]["folders"][0]["parent"] = "Nope"; }},
      {"host.version", [](json& j) { j["host"]["version"] = {13}; }},
      {"host.installedEffects[0]", [](json& j) { j["host"]["installedEffects"] = {"Nope"}; }},
      {"controls", [](json& j) { j["controls"] = 5; }},
      {"press[0]", [](json& j) { j["press"] = {"Destroy"}; }},
      {"press[3].moveKey.key", [](json& j) { j["press"][3]["moveKey"]["key"] = 3; }},
      {"press[2].rename.layer", [](json& j) { j["press"][2]["rename"]["layer"] = "Nope"; }},
  };
  // The reference return type is needed: without it the lambda would return a copy and the changes
  // below would be lost.
  const auto path = [&](json& j) -> json& { return j[comps][0]["layers"][1]; };
  // Mostly values beyond what the host holds, such as a name of 260 bytes or a time of 2147483648.
  // Names with a NUL are built with an explicit length, because a plain literal would end at the
  // NUL and give a harmless shorter name.
  const std::vector<BadScene> limits = {
      {"project.comps[0].name", [&](json& j) { j[comps][0]["name"] = std::string(260, 'M'); }},
      {"project.comps[0].name", [&](json& j) { j[comps][0]["name"] = std::string("Ma\0in", 5); }},
      {"project.folders[0].name",
       [](json& j) { j["project"]["folders"][0]["name"] = std::string("\0", 1); }},
      {"project.comps[0].layers[1].name",
       [&](json& j) { path(j)["name"] = std::string(300, 'P'); }},
      {"project.comps[0].layers[1].position.keys[0].time",
       [&](json& j) { path(j)["position"]["keys"][0]["time"] = 2147483648.0; }},
      {"project.comps[0].layers[1].position.keys[1].time",
       [&](json& j) { path(j)["position"]["keys"][1]["time"] = -1e308; }},
      {"project.comps[0].duration", [&](json& j) { j[comps][0]["duration"] = 1e308; }},
      {"project.comps[0].duration", [&](json& j) { j[comps][0]["duration"] = 1e-9; }},
      {"project.comps[0].frameRate", [&](json& j) { j[comps][0]["frameRate"] = 1e-9; }},
      {"project.comps[0].frameRate", [&](json& j) { j[comps][0]["frameRate"] = 1000; }},
      {"project.comps[0].pixelAspect", [&](json& j) { j[comps][0]["pixelAspect"] = 1e308; }},
      {"project.comps[0].pixelAspect", [&](json& j) { j[comps][0]["pixelAspect"] = 0.00001; }},
      {"project.comps[1].layers[0].parent",
       [&](json& j) {
         // Red gets Blue as parent and Blue, added as a second layer, gets Red. The refusal names
         // the lowest layer of the cycle, layers[0].
         j[comps][1]["layers"][0]["parent"] = "Blue";
         j[comps][1]["layers"][1] = {{"name", "Blue"}, {"kind", "null"}, {"parent", "Red"}};
       }},
      {"press[2].rename.to",
       [](json& j) { j["press"][2]["rename"]["to"] = std::string(260, 'x'); }},
      {"press[3].moveKey.time", [](json& j) { j["press"][3]["moveKey"]["time"] = 3e9; }},
  };
  std::vector<BadScene> all = cases;
  all.insert(all.end(), limits.begin(), limits.end());
  for (const BadScene& c : all) {
    json j = GoodScene();
    c.spoil(j);
    try {
      sim::LoadScene(j.dump());
      // Records the failure and goes on, so one accepted case does not hide the rest.
      ADD_FAILURE() << c.field << ": accepted";
    } catch (const sim::SceneError& e) {
      EXPECT_EQ(e.field(), c.field) << e.what();
      // rfind from position 0 can match only at the start, which makes this a test for the prefix:
      // the message must open with the same path that field() gives.
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.field) + ": ", 0), 0u) << e.what();
    }
  }
  // Bad syntax, and a number no double holds (found by fuzzing: it escaped as the parser's own
  // exception).
  for (const auto& [text, message] : {std::pair{"{\"project\": ", "not valid JSON"},
                                      std::pair{"{\"host\": {\"version\": [3e333333333333, 1]}}",
                                                "beyond the range of numbers"}}) {
    // The failure below has no text of its own, so the trace tells which input it was.
    SCOPED_TRACE(text);
    try {
      sim::LoadScene(text);
      ADD_FAILURE();
    } catch (const sim::SceneError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(message));
    }
  }
}

// Like BadScene, but with the whole message, for refusals whose advice matters as much as their
// path.
struct ToldScene {
  std::function<void(json&)> spoil;
  const char* refusal;
};

// A kind, a field or an action the loader does not take is refused with what it takes; of two
// faults in the folders, the one the walk up the parents meets first is told.
TEST(Scene, RefusalsListWhatIsTakenInstead) {
  const json::json_pointer main("/project/comps/0/layers");
  const json::json_pointer folders("/project/folders");
  // The fields offered depend on the layer's kind: a comp layer has source, a solid has width,
  // height and color, and a null has none of these.
  const std::vector<ToldScene> cases = {
      {[&](json& j) { j[main][0]["kind"] = "camera"; },
       "project.comps[0].layers[0].kind: unknown kind \"camera\" (null, solid or comp)"},
      {[&](json& j) { j[main][0]["sorce"] = "Sub"; },
       "project.comps[0].layers[0].sorce: unknown field; did you mean \"source\"? (the fields "
       "here: name, kind, source, position, layerIs3D, parent, effect)"},
      {[&](json& j) { j[main][1]["efect"] = true; },
       "project.comps[0].layers[1].efect: unknown field; did you mean \"effect\"? (the fields "
       "here: name, kind, position, layerIs3D, parent, effect)"},
      {[&](json& j) {
         j["project"]["comps"][1]["layers"][0]["colour"] = {0, 0, 0};
       },
       "project.comps[1].layers[0].colour: unknown field; did you mean \"color\"? (the fields "
       "here: name, kind, width, height, color, position, layerIs3D, parent, effect)"},
      {[](json& j) { j["press"][0] = "Destroy"; }, "press[0]: unknown action \"Destroy\""},
      {[](json& j) {
         j["press"][1] = {{"sett", json::object()}};
       },
       "press[1].sett: unknown field; did you mean \"set\"? (the fields here: set, rename, "
       "moveKey)"},
      {[](json& j) { j["press"][1] = 5; },
       "press[1]: must be \"Create\" or one of {\"set\"}, {\"rename\"}, {\"moveKey\"}"},
      {[](json& j) {
         // Both keys are known, but a press may hold only one action, so the pair is refused as a
         // whole at press[1].
         j["press"][1] = {{"set", json::object()}, {"rename", json::object()}};
       },
       "press[1]: must be \"Create\" or one of {\"set\"}, {\"rename\"}, {\"moveKey\"}"},
      {[](json& j) {
         j["press"][1] = {{"set", 5}};
       },
       "press[1].set: must be an object"},
      {[&](json& j) {
         // Inner and Outer now hold each other, and Other names a folder that is not listed. The
         // walk starts at Inner, position 0, and meets the cycle at Outer, position 1, before it
         // gets to Other.
         j[folders][1]["parent"] = "Inner";
         j[folders].push_back(json{{"name", "Other"}, {"parent", "Nope"}});
       },
       "project.folders[1].parent: folders that hold each other"},
      {[&](json& j) {
         // The same two faults with Other put first: it is now position 0, so its missing parent
         // is told ahead of the cycle.
         j[folders][1]["parent"] = "Inner";
         j[folders].insert(j[folders].begin(), json{{"name", "Other"}, {"parent", "Nope"}});
       },
       "project.folders[0].parent: no listed folder \"Nope\""},
      {[&](json& j) { j[folders][1]["parent"] = "Outer"; },
       "project.folders[1].parent: folders that hold each other"},
  };
  for (const ToldScene& c : cases) {
    json j = GoodScene();
    c.spoil(j);
    const auto refusal = [&] {
      try {
        sim::LoadScene(j.dump());
      } catch (const sim::SceneError& e) {
        return std::string(e.what());
      }
      return std::string("accepted");
    };
    EXPECT_EQ(refusal(), c.refusal);
  }
}

// Text faults are told in our words with where they stand, before the JSON library builds
// anything from the text.
TEST(Scene, TextTheReaderCannotTakeIsToldWithItsField) {
  // Takes raw text, since these faults cannot be written as a json value and dumped.
  const auto refusal = [](const std::string& text) {
    try {
      sim::LoadScene(text);
    } catch (const sim::SceneError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refusal("{\n  \"project\": [1,\n   }"),
            "scene: not valid JSON at line 3, column 4, at '}'");
  EXPECT_EQ(refusal("{\"project\": "),
            "scene: not valid JSON at line 1, column 13: the text ends early");
  // The largest double is about 1.8e308, so 1e400 has no finite value. The path is known even
  // though the text is still being parsed.
  EXPECT_EQ(refusal(R"({"project": {"comps": [{"name": "A", "width": 1e400}]}})"),
            "project.comps[0].width: the number 1e400 is beyond the range of numbers");
  EXPECT_EQ(refusal(R"({"press": [1, -2e999]})"),
            "press[1]: the number -2e999 is beyond the range of numbers");
  // Far more levels than a recursive parser's stack could be counted on to hold; the refusal comes
  // at level 21. The root and controls are two levels and Width the third, so eighteen steps of
  // [0] follow it.
  const int deep = 200000;
  EXPECT_EQ(refusal("{\"controls\": {\"Width\": " + std::string(deep, '[') +
                    std::string(deep, ']') + "}}"),
            "controls.Width[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper "
            "than 20 levels of arrays and objects");
  EXPECT_EQ(refusal(std::string(30, '[') + std::string(30, ']')),
            "scene[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than "
            "20 levels of arrays and objects");
}

// The accepted side of the limits tested above: 259 bytes for a name, 1 to 999 for a frame rate,
// 0.0001 to 10000 for a pixel aspect. Loosening or tightening a limit should change both tests.
TEST(Scene, ValuesAtTheHostsLimitsAreTaken) {
  json j = GoodScene();
  j["project"]["comps"][0]["name"] = std::string(259, 'M');
  j["project"]["comps"][0]["frameRate"] = 999;
  j["project"]["comps"][0]["duration"] = 2147483647.0;
  j["project"]["comps"][0]["pixelAspect"] = 0.0001;
  j["project"]["comps"][1]["frameRate"] = 1;
  // Far shorter than the one-second frame of this comp; a duration need not reach a whole frame.
  j["project"]["comps"][1]["duration"] = 0.000001;
  j["project"]["comps"][1]["pixelAspect"] = 10000;
  // Key times may be negative, unlike durations, and reach as far below zero as above it.
  j["project"]["comps"][0]["layers"][1]["position"]["keys"][1]["time"] = -2147483647.0;
  j["project"]["comps"][0]["layers"][1]["position"]["keys"][0]["time"] = 2147483647.0;
  // This is the time keys[0] has already. Loading checks the range of the move, not whether it
  // meets another key.
  j["press"][3]["moveKey"]["time"] = 2147483647.0;
  EXPECT_NO_THROW(sim::LoadScene(j.dump()));
}

// Stands in for what an effect registers. The vector zeroes its elements, so whatever is not set
// below is 0, and entry i is the control with index i + 1.
std::vector<PF_ParamDef> Controls() {
  std::vector<PF_ParamDef> defs(7);
  auto name = [](PF_ParamDef& d, const char* n) { std::strcpy(d.name, n); };
  defs[0].param_type = PF_Param_SLIDER;
  name(defs[0], "Width");
  defs[0].u.sd = {50, 1, 3000, 1, 100, 50};
  defs[1].param_type = PF_Param_POPUP;
  name(defs[1], "Theme");
  // Four items with the separator counted, so Palette is item 4.
  defs[1].u.pd = {2, 4, 2, "Single|Gradient|(-|Palette"};
  defs[2].param_type = PF_Param_COLOR;
  name(defs[2], "Start Color");
  defs[3].param_type = PF_Param_CHECKBOX;
  name(defs[3], "Motion Blur");
  defs[4].param_type = PF_Param_CHECKBOX;
  name(defs[4], "Closed Path");
  // Its value stays 0, so for this disabled checkbox false is no change and is taken, while true
  // is refused.
  defs[4].ui_flags = PF_PUI_DISABLED;
  defs[5].param_type = PF_Param_FLOAT_SLIDER;
  name(defs[5], "Ambient");
  // The minimum is left at 0, which is why -1 is refused for Ambient.
  defs[5].u.fs_d.valid_max = 100;
  defs[6].param_type = PF_Param_BUTTON;
  // A button is found by this label; its name is left empty.
  defs[6].u.button_d.namesptr = "Create";
  return defs;
}

TEST(SceneControls, ResolvesByNameIntoIndexOrder) {
  const auto values = sim::ResolveControls(
      json::parse(R"({"Ambient": 12.5, "Theme": "Palette", "Start Color": [1, 2, 3, 4],
                      "Width": 3000, "Closed Path": false, "Motion Blur": true})"),
      "controls", Controls());
  // Six values for seven controls, because the button is not given one.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0].index, 1);
  EXPECT_EQ(values[0].value.n[0], 3000);
  EXPECT_EQ(values[1].value.n[0], 4);
  // In a scene alpha comes last, so [1, 2, 3, 4] has red 1 and alpha 4, while PF_Pixel puts alpha
  // first.
  EXPECT_EQ(sim::PixelOf(values[2].value).alpha, 4);
  EXPECT_EQ(sim::PixelOf(values[2].value).red, 1);
  EXPECT_EQ(values[3].value.n[0], 1);
  EXPECT_EQ(values[5].value.n[0], 12.5);
  // A popup takes the item's number as well as its text; both give 4 for Palette.
  EXPECT_EQ(sim::ResolveControls(json::parse(R"({"Theme": 4})"), "c", Controls())[0].value.n[0], 4);
  EXPECT_EQ(sim::ButtonIndex(Controls(), "Create"), 7);
}

TEST(SceneControls, RefusalsNameTheControl) {
  // The second argument of ResolveControls is the start of each path, so an empty name leaves
  // "press[1].set." with nothing after the dot. Popup items match by exact case, so "single" is
  // unknown, and a checkbox in a scene wants true or false, not 1.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"Nope": 1})", "press[1].set.Nope"},
      {R"({"": 1})", "press[1].set."},
      {R"({"Width": 3001})", "press[1].set.Width"},
      {R"({"Width": 2.5})", "press[1].set.Width"},
      {R"({"Width": "50"})", "press[1].set.Width"},
      {R"({"Theme": "(-"})", "press[1].set.Theme"},
      {R"({"Theme": 3})", "press[1].set.Theme"},
      {R"({"Theme": 5})", "press[1].set.Theme"},
      {R"({"Theme": "single"})", "press[1].set.Theme"},
      {R"({"Motion Blur": 1})", "press[1].set.Motion Blur"},
      {R"({"Closed Path": true})", "press[1].set.Closed Path"},
      {R"({"Start Color": [1, 2]})", "press[1].set.Start Color"},
      {R"({"Start Color": [1, 2, 300]})", "press[1].set.Start Color[2]"},
      {R"({"Ambient": -1})", "press[1].set.Ambient"},
  };
  for (const auto& [text, field] : cases) {
    try {
      sim::ResolveControls(json::parse(text), "press[1].set", Controls());
      ADD_FAILURE() << text << " accepted";
    } catch (const sim::SceneError& e) {
      // A fault inside a colour is told at its channel: 300 as the third number gives "Start
      // Color[2]", while too few numbers are told at the control itself.
      EXPECT_EQ(e.field(), field) << e.what();
    }
  }
}

}  // namespace
}  // namespace chainrig
