/*
 * Pins down the dump format: which fields a project's JSON has, their order, and how numbers and
 * texts are spelled. The fixture loads a small scene, adds parameters, an open undo group, an
 * expression and a mask to it, and dumps it once. The first test reads that dump, both as text and
 * parsed; the others change the project or the locale and dump again. GoogleTest builds a new
 * fixture for each test, so such changes do not reach the next one.
 */
#include "sim/io/dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>

#include "dump_samples.h"
#include "sim/io/scene.h"

namespace chainrig {
namespace {

using chainrig::testing::Numbers;
using chainrig::testing::SampleInstanceParams;
using ::testing::ElementsAre;
using json = nlohmann::ordered_json;

// The numbers are picked for their spelling: 0.9 and 29.97 have no exact binary form, and the
// color 255, 0, 51 divides by 255 to 1, 0 and 0.2.
constexpr const char* kScene = R"({
  "project": {
    "folders": [{"name": "Chainrig", "parent": null}],
    "comps": [{
      "name": "Main", "width": 1920, "height": 1080, "pixelAspect": 0.9, "duration": 10.0,
      "frameRate": 29.97,
      "layers": [
        {"name": "Path", "kind": "null", "effect": true,
         "position": {"keys": [{"time": 0.1, "value": [100, 540, 0]},
                               {"time": 2.0, "value": [900, 300, -200]}]}},
        {"name": "Back", "kind": "solid", "width": 20, "height": 10, "color": [255, 0, 51]}
      ]
    }]
  }
})";

// Gives the keys in the order the text has them. That works because json is ordered_json here; the
// plain nlohmann::json sorts its keys, and the order checks would then say nothing about the
// writer.
std::vector<std::string> Keys(const json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

class Dump : public ::testing::Test {
 protected:
  // The scene is loaded in the initializer list, so the body can already change its project before
  // the one dump at the end.
  Dump() : scene(sim::LoadScene(kScene)) {
    scene.project.SetInstanceParams(SampleInstanceParams());
    scene.project.UndoGroups().push_back({"Chainrig", false});
    // Project order is the root folder, the "Chainrig" folder, the comp, then the sources of the
    // two layers. Index 2 is therefore "Main", and its layer 1 is "Back".
    sim::Layer& back = *scene.project.ProjectOrder()[2]->layers[1];
    scene.project.LayerStream(back, AEGP_LayerStream_OPACITY)->expression = "/* x */\r50;";
    scene.project.NewMask(back).path->value.mask.vertices = {{1, 2, 0, 0, 0, 0}};
    // The header comes from the caller, not from the project: the message, the result 0, one
    // leaked suite and no misuses.
    text = sim::DumpText(sim::DumpProject(
        scene.project,
        {"Chainrig Warning:\rTwo keys.", 0, {{"suite", "AEGP Stream Suite v7"}}, {}}));
    dump = json::parse(text);
  }
  sim::Scene scene;
  std::string text;
  json dump;
};

TEST_F(Dump, HoldsEveryFieldInItsOrder) {
  EXPECT_THAT(Keys(dump), ElementsAre("format", "version", "message", "result", "undoGroups",
                                      "leaks", "misuses", "items"));
  EXPECT_EQ(dump["format"], "chainrig-project");
  EXPECT_EQ(dump["version"], 1);
  EXPECT_EQ(dump["message"], "Chainrig Warning:\rTwo keys.");
  // The raw string looks for a backslash and an r, so the carriage return must be escaped in the
  // text and not written as a bare control character.
  EXPECT_NE(text.find(R"("Chainrig Warning:\rTwo keys.")"), std::string::npos);
  EXPECT_EQ(dump["undoGroups"], json::parse(R"([{"name": "Chainrig", "closed": false}])"));
  EXPECT_EQ(dump["leaks"], json::parse(R"([{"kind": "suite", "what": "AEGP Stream Suite v7"}])"));

  const json& items = dump["items"];
  ASSERT_EQ(items.size(), 5u);
  EXPECT_THAT(Keys(items[0]), ElementsAre("id", "type", "name", "parent"));
  EXPECT_EQ(items[0]["parent"], nullptr);
  EXPECT_EQ(items[0]["name"], "");
  EXPECT_EQ(items[1]["parent"], 1);
  const json& comp = items[2];
  EXPECT_THAT(Keys(comp), ElementsAre("id", "type", "name", "parent", "width", "height",
                                      "pixelAspect", "duration", "frameRate", "layers"));
  EXPECT_EQ(comp["pixelAspect"], 0.9);
  // Looked for in the text, since a parsed number would also compare equal if it had been written
  // as 29.969999999999999.
  EXPECT_NE(text.find("\"frameRate\": 29.97,"), std::string::npos) << "shortest round trip";
  EXPECT_EQ(items[3]["type"], "null");
  EXPECT_THAT(Keys(items[3]),
              ElementsAre("id", "type", "name", "parent", "width", "height", "pixelAspect"));
  EXPECT_EQ(items[4]["type"], "solid");
  // Alpha is written first: the scene's 255, 0, 51 becomes 1.0 for alpha, then 1.0, 0.0 and 0.2.
  EXPECT_EQ(items[4]["color"], json::parse("[1.0, 1.0, 0.0, 0.2]"));

  const json& path = comp["layers"][0];
  EXPECT_THAT(Keys(path), ElementsAre("name", "source", "null", "flags", "offset", "inPoint",
                                      "duration", "transferMode", "streams", "effects", "masks"));
  EXPECT_EQ(path["source"], items[3]["id"]);
  EXPECT_THAT(Keys(path["flags"]), ElementsAre("videoActive", "layerIs3D", "motionBlur"));
  EXPECT_THAT(Keys(path["transferMode"]), ElementsAre("mode", "flags", "trackMatte"));
  EXPECT_EQ(path["streams"].size(), 24u);
  const json& position = path["streams"]["position"];
  EXPECT_THAT(Keys(position), ElementsAre("value", "keys"));
  EXPECT_EQ(position["keys"][0], json::parse(R"({"time": 0.1, "value": [100.0, 540.0, 0.0],
                            "inInterp": "linear", "outInterp": "linear"})"));
  // A stream with neither keys nor an expression has its value alone; the other two fields are
  // left out, not written empty.
  EXPECT_THAT(Keys(path["streams"]["scale"]), ElementsAre("value"));

  ASSERT_EQ(path["effects"].size(), 1u);
  const json& effect = path["effects"][0];
  EXPECT_EQ(effect["matchName"], "KF Chainrig");
  EXPECT_EQ(effect["name"], "Chainrig");
  EXPECT_EQ(effect["params"][0],
            json::parse(R"({"index": 1, "name": "Width", "value": 50.0, "hidden": true})"));
  EXPECT_EQ(effect["params"][1]["value"], json::parse("[1.0, 0.5, 0.25, 0.0]"));
  EXPECT_EQ(effect["params"][2]["value"], nullptr);

  const json& back = comp["layers"][1];
  EXPECT_EQ(back["streams"]["opacity"]["expression"], "/* x */\r50;");
  // The vertex was given six numbers, and the four zeros after its position are not written.
  EXPECT_EQ(back["masks"][0], json::parse(R"({"rotoBezier": false,
                            "path": {"value": {"closed": true, "vertices": [[1.0, 2.0]]}}})"));
}

// Streams are written value by value: the sign of a zero, a shared or an own text, keys.
TEST_F(Dump, StreamsAreWrittenAsTheyAreHeld) {
  sim::Item& main = *scene.project.ProjectOrder()[2];
  // The source is looked up before layers are added, because each new layer goes on top and index
  // 1 would then be another layer.
  sim::Item& source = *scene.project.FindItem(main.layers[1]->sourceId);
  std::vector<sim::Layer*> layers;
  for (int i = 0; i < 5; ++i) layers.push_back(&scene.project.NewLayer(main, source, "L", 0));
  const auto opacity = [&](int i) {
    return scene.project.LayerStream(*layers[i], AEGP_LayerStream_OPACITY);
  };
  for (int i = 0; i < 5; ++i) opacity(i)->value.n[0] = 0.0;
  // A comparison of numbers cannot tell -0.0 from 0.0, which is why this test compares dumped
  // strings.
  opacity(1)->value.n[0] = -0.0;
  opacity(2)->expression = "time;";
  opacity(3)->expression = scene.project.InternText("time;");
  opacity(4)->keys = {{0.5, Numbers({3, 0, 0, 0}), AEGP_KeyInterp_LINEAR, AEGP_KeyInterp_HOLD}};
  const json again = sim::DumpProject(scene.project, {});
  const json& written = again["items"][2]["layers"];
  ASSERT_EQ(written.size(), 7u);
  // New layers go on top: layers[4] is index 0.
  const auto stream = [&](int i) { return written[4 - i]["streams"]["opacity"].dump(); };
  EXPECT_EQ(stream(0), R"({"value":0.0})");
  EXPECT_EQ(stream(1), R"({"value":-0.0})");
  EXPECT_EQ(stream(2), R"({"value":0.0,"expression":"time;"})");
  // An expression set directly and one set through InternText must leave no difference in the
  // text.
  EXPECT_EQ(stream(3), stream(2));
  EXPECT_EQ(stream(4), R"({"value":0.0,"keys":[{"time":0.5,"value":3.0,"inInterp":"linear",)"
                       R"("outInterp":"hold"}]})");
  // The two ways to the text, through a JSON value and straight from the project, must agree to
  // the byte.
  EXPECT_EQ(sim::DumpText(again), sim::DumpProjectText(scene.project, {}));
}

TEST_F(Dump, NumbersDoNotFollowTheLocale) {
  // The locale belongs to the whole process, so it is set back to "C" right after the dump and
  // before the check. In a locale with a decimal comma, printf-style output would give 29,97,
  // which is not valid JSON.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  const std::string again = sim::DumpText(sim::DumpProject(scene.project, {}));
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(again.find("\"frameRate\": 29.97,"), std::string::npos);
}

}  // namespace
}  // namespace chainrig
