/*
 * Checks that a project dump can be turned back into the model it was written from, and that a
 * damaged dump is refused with the field at fault. The fixture loads a small scene, edits the
 * model directly to add what the scene text does not set, and keeps the result both as dump text
 * and as parsed JSON. Tests of the good path read the text and compare a second dump or the
 * rebuilt model. Tests of order, rounding and refusals edit the JSON first and hand it to the
 * reader without going through text again.
 */
#include "sim/io/dump_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iomanip>
#include <optional>

#include "dump_samples.h"
#include "sim/io/json_reader.h"
#include "sim/io/scene.h"

namespace chainrig {
namespace {

using chainrig::testing::Numbers;
using chainrig::testing::SampleInstanceParams;
using json = nlohmann::ordered_json;

// Dumped, the items stand as: [0] the root, [1] "Rigs", [2] "Main" (in Rigs), [3] "Inner",
// [4] "Dot", [5] "Path", [6] "Back". Main's layers: [0] Path, [1] Back (parented to Path, with a
// start time), [2] Nested (Inner as its source).
constexpr const char* kScene = R"({
  "project": {
    "folders": [{"name": "Rigs", "parent": null}],
    "comps": [
      {"name": "Inner", "width": 640, "height": 360, "duration": 4.0, "frameRate": 25.0,
       "layers": [{"name": "Dot", "kind": "solid", "width": 10, "height": 10,
                   "color": [255, 255, 255]}]},
      {"name": "Main", "parentFolder": "Rigs", "width": 1920, "height": 1080, "pixelAspect": 0.9,
       "duration": 10.0, "frameRate": 29.97,
       "layers": [
         {"name": "Path", "kind": "null", "effect": true, "layerIs3D": true,
          "position": {"keys": [{"time": 0.1, "value": [100, 540, 0]},
                                {"time": 2.0, "value": [900, 300, -200]}]}},
         {"name": "Back", "kind": "solid", "width": 20, "height": 10, "color": [255, 0, 51],
          "parent": "Path"},
         {"name": "Nested", "kind": "comp", "source": "Inner"}
       ]}
    ]
  }
})";

// A project with something of every kind the dump holds, and its dump.
class DumpReader : public ::testing::Test {
 protected:
  // The order matters: the model is completed first, then written to text, then parsed. An edit to
  // the scene after that point reaches neither text nor dump, so anything a test wants in the dump
  // has to be set here or put into the JSON.
  DumpReader() : scene(sim::LoadScene(kScene)) {
    sim::Project& project = scene.project;
    project.SetInstanceParams(SampleInstanceParams());
    // One closed and one open group, so both values of the flag pass through the dump.
    project.UndoGroups().push_back({"Chainrig", true});
    project.UndoGroups().push_back({"Chainrig", false});

    // Id 4 is Main: the root has 1, Rigs 2, and the compositions follow in scene order, Inner 3
    // and Main 4. The id is not the place in the dump, where Main stands at items[2], ahead of
    // Inner.
    sim::Item& main = *project.FindItem(4);
    // The exact ratio is held beside the scene's rounded 29.97, and the dump carries both as
    // separate fields.
    main.frameRateRatio = A_Ratio{30000, 1001};
    sim::Layer& back = *main.layers[1];
    // A start time other than zero makes layer time and composition time differ, so a reader that
    // forgot to convert key times would be caught.
    back.offset = 1.5;
    back.inPoint = 2.0;
    back.duration = 5.0;
    back.videoActive = false;
    back.motionBlur = true;
    back.transfer = {PF_Xfer_ALPHA_ADD, 2, 1};
    sim::Stream& opacity = *project.LayerStream(back, AEGP_LayerStream_OPACITY);
    // These times are layer time. With the start time of 1.5 the dump holds them as 1.6 and 2.2.
    // The two sides of each key interpolate differently, so swapping the incoming and outgoing
    // side would show.
    opacity.keys = {{0.1, Numbers({20, 0, 0, 0}), AEGP_KeyInterp_BEZIER, AEGP_KeyInterp_HOLD},
                    {0.7, Numbers({80, 0, 0, 0}), AEGP_KeyInterp_HOLD, AEGP_KeyInterp_BEZIER}};
    // The carriage return inside the expression has to survive JSON escaping, as does the one in
    // the header's message below.
    project.LayerStream(back, AEGP_LayerStream_ROTATION)->expression = "/* x */\rtime * 10;";
    sim::Effect& pin = project.ApplyEffect(back, "ADBE Corner Pin");
    pin.params[0]->expression = "[1, 2]";
    pin.params[3]->hidden = true;
    sim::Mask& mask = project.NewMask(back);
    mask.rotoBezier = true;
    // The path gets a still value and, below, a key with other vertices, so that neither can stand
    // in for the other.
    mask.path->value.mask = {false, {{1, 2, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}}};
    sim::Keyframe shape;
    shape.time = 0.25;
    shape.value.mask = {false, {{5, 6, 0, 0, 0, 0}, {7, 8, 0, 0, 0, 0}}};
    mask.path->keys = {shape};

    text = sim::DumpText(sim::DumpProject(
        project, {"Chainrig Warning:\rTwo keys.", 7, {{"suite", "AEGP Stream Suite v7"}}, {"x"}}));
    dump = json::parse(text);
  }

  sim::Scene scene;
  std::string text;
  // Parsed from text into ordered JSON, which keeps the fields in the order written. GoogleTest
  // builds a new fixture for each test, so a test may edit this freely.
  json dump;
};

// Two layers get the same pair of expressions: four streams, two different texts. The plain scene
// is used instead of the fixture because the fixture's own expressions would add to the count of
// distinct texts.
TEST(DumpReaderTexts, EqualExpressionTextsReadBackAsOneCopy) {
  sim::Scene scene = sim::LoadScene(kScene);
  sim::Layer& back = *scene.project.FindItem(4)->layers[1];
  sim::Layer& nested = *scene.project.FindItem(4)->layers[2];
  for (sim::Layer* layer : {&back, &nested}) {
    scene.project.LayerStream(*layer, AEGP_LayerStream_OPACITY)->expression = "50;";
    scene.project.LayerStream(*layer, AEGP_LayerStream_ROTATION)->expression = "time;";
  }
  sim::ProjectDump read = sim::ReadDumpText(sim::DumpText(sim::DumpProject(scene.project, {})));
  sim::Project& project = read.project;
  sim::Item& main = *project.FindItem(4);
  const sim::ExpressionText& a =
      project.LayerStream(*main.layers[1], AEGP_LayerStream_OPACITY)->expression;
  const sim::ExpressionText& b =
      project.LayerStream(*main.layers[2], AEGP_LayerStream_OPACITY)->expression;
  const sim::ExpressionText& c =
      project.LayerStream(*main.layers[2], AEGP_LayerStream_ROTATION)->expression;
  EXPECT_EQ(a, "50;");
  // Equal contents would not prove sharing, so the storage is compared as well; the differing text
  // below shows that the comparison can also say no.
  EXPECT_TRUE(a.SharesWith(b));
  EXPECT_EQ(c, "time;");
  EXPECT_FALSE(a.SharesWith(c));
  EXPECT_EQ(project.DistinctTexts(), 2u);
}

// Covers field order and number formatting along with the contents, since a single changed byte
// fails it. A fact the writer leaves out would go unnoticed here, which is why the next test looks
// into the model itself.
TEST_F(DumpReader, DumpsWhatItReadAsItWasWritten) {
  const sim::ProjectDump read = sim::ReadDumpText(text);
  EXPECT_EQ(sim::DumpText(sim::DumpProject(read.project, read.header)), text);
}

TEST_F(DumpReader, RebuildsTheModelBehindTheText) {
  sim::ProjectDump read = sim::ReadDumpText(text);
  sim::Project& project = read.project;
  EXPECT_EQ(read.header.message, "Chainrig Warning:\rTwo keys.");
  EXPECT_EQ(read.header.result, 7);

  sim::Item& main = *project.FindItem(4);
  EXPECT_EQ(main.name, "Main");
  EXPECT_EQ(main.parentId, 2);
  // The dump holds the pixel aspect as the number 0.9; the model gets it back as the fraction
  // 9/10.
  EXPECT_EQ(main.pixelAspect.num, 9);
  EXPECT_EQ(main.pixelAspect.den, 10u);
  ASSERT_TRUE(main.frameRateRatio.has_value());
  EXPECT_EQ(main.frameRateRatio->num, 30000);
  ASSERT_EQ(main.layers.size(), 3u);
  const sim::Layer& path = *main.layers[0];
  sim::Layer& back = *main.layers[1];
  // The dump names a parent by its index in the layer list, here 0, and the reader turns that into
  // the uid of the layer it rebuilt.
  EXPECT_EQ(back.parentUid, path.uid);
  EXPECT_EQ(main.layers[2]->sourceId, 3);

  // The effect is the project's instance on its layer, not a copy applied beside it.
  EXPECT_EQ(project.Instance().layerUid, path.uid);
  EXPECT_THAT(path.effects, ::testing::ElementsAre(project.Instance().uid));
  // The sample parameters are a number, four colour components and no data. Their kinds come back
  // from the shape of the written value, which is why a wrong shape here is refused with the whole
  // list of shapes, while a Corner Pin corner is refused with [x, y] alone.
  const auto& params = project.Instance().params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0]->matchName, "KF Chainrig-0001");
  EXPECT_EQ(params[0]->kind, sim::ValueKind::kOneD);
  EXPECT_EQ(params[1]->kind, sim::ValueKind::kColor);
  EXPECT_EQ(params[2]->kind, sim::ValueKind::kNoData);

  // Keys are held in layer time: the dump's composition time less the start time.
  const sim::Stream& opacity = *project.LayerStream(back, AEGP_LayerStream_OPACITY);
  ASSERT_EQ(opacity.keys.size(), 2u);
  // Compared with a tolerance because 1.6 less 1.5 is not exactly 0.1 in binary floating point.
  EXPECT_NEAR(opacity.keys[0].time, 0.1, 1e-12);
  EXPECT_EQ(opacity.keys[0].inInterp, AEGP_KeyInterp_BEZIER);
  EXPECT_EQ(opacity.keys[0].outInterp, AEGP_KeyInterp_HOLD);
  EXPECT_NEAR(project.FindMask(back.masks[0])->path->keys[0].time, 0.25, 1e-12);

  const sim::Effect& pin = *project.FindEffect(back.effects[0]);
  EXPECT_EQ(pin.params[0]->matchName, "ADBE Corner Pin-0001");
  EXPECT_EQ(pin.params[0]->kind, sim::ValueKind::kTwoD);
  EXPECT_EQ(pin.params[4]->kind, sim::ValueKind::kOneD);
}

// Where the layer time that the written time less the start time gives does not add up to the
// written time again (4 - -1.376 + -1.376 is 3.9999999999999996), the key is still at 4 s.
TEST_F(DumpReader, AKeyReadsBackAtTheCompositionTimeWritten) {
  // A reference into the fixture's JSON, so the edits below land in the dump that is read. The
  // name check stops the test if the layer order ever changes.
  json& back = dump["items"][2]["layers"][1];
  ASSERT_EQ(back["name"], "Back");
  back["offset"] = -1.376;
  // The layer time becomes 4 + 1.376 = 5.376. The first key stays at 1.6 s, so the keys are still
  // in rising order and the dump is accepted.
  back["streams"]["opacity"]["keys"][1]["time"] = 4.0;
  sim::ProjectDump read = sim::ReadDump(dump);
  sim::Layer& layer = *read.project.FindItem(4)->layers[1];
  const sim::Stream& opacity = *read.project.LayerStream(layer, AEGP_LayerStream_OPACITY);
  ASSERT_EQ(opacity.keys.size(), 2u);
  const double compTime = opacity.keys[1].time + layer.offset;
  // Exact equality on purpose: a tolerance would let 3.9999999999999996 pass. Seventeen digits are
  // enough to tell the two apart in the failure message.
  EXPECT_EQ(compTime, 4.0) << std::setprecision(17) << compTime;
}

// The dump uses ids 1 to 7: the root, one folder, two compositions and the three solids behind
// Dot, Path and Back. The next free id is therefore 8.
TEST_F(DumpReader, NewItemsTakeIdsAboveTheReadOnes) {
  sim::ProjectDump read = sim::ReadDumpText(text);
  EXPECT_EQ(read.project.NewFolder("Later", 0).id, 8);
}

// Main names folder 2 as its parent before that folder has been listed, so parents can be resolved
// only once the items are known. The root has to stay first, so it is Rigs that moves to the end.
TEST_F(DumpReader, FilesAnItemInAFolderListedAfterIt) {
  json rigs = dump["items"][1];
  dump["items"].erase(1);
  dump["items"].push_back(rigs);
  const sim::ProjectDump read = sim::ReadDump(dump);
  EXPECT_EQ(read.project.FindItem(4)->parentId, 2);
  EXPECT_THAT(read.project.FindItem(2)->children, ::testing::ElementsAre(4));
}

// One way to spoil the dump and the full message expected for it. A value of nullptr becomes a
// JSON null that is written into the field, while std::nullopt takes the field away; the two lead
// to different refusals.
struct BadDump {
  const char* pointer;
  std::optional<json> value;  // none: the field is removed
  const char* refusal;
};

TEST_F(DumpReader, RefusalsNameTheField) {
  // Pointers address the fixture's dump by position. The field refused need not be the one edited:
  // a second Chainrig effect put on Back is reported on Path. Some rows rely on links already
  // there: Main holds Inner through Nested, so giving Inner's layer Main as its source closes a
  // loop. Likewise Path's second key at 0.1 equals its first, which shows that equal times are
  // refused too.
  const std::vector<BadDump> cases = {
      {"/format", "chainrig-scene", "format: must be \"chainrig-project\""},
      {"/version", 2, "version: version 2 cannot be read; this build reads 1"},
      {"/message", std::nullopt, "message: missing"},
      {"/result", "0", "result: must be a number"},
      {"/leaks/0/what", nullptr, "leaks[0].what: must be a string"},
      {"/undoGroups/1/closed", "yes", "undoGroups[1].closed: must be true or false"},
      {"/items", json::object(), "items: must be an array"},
      {"/items/0/id", 9, "items[0].id: must be 1, the root folder's id"},
      {"/items/0/parent", 2, "items[0].parent: must be null: the first item is the root folder"},
      {"/items/0/type", "comp",
       "items[0].type: must be \"folder\": the first item is the root folder"},
      {"/items/1/parent", nullptr,
       "items[1].parent: must be a folder's id; only the first item, the root folder, has none"},
      {"/items/4/id", 3, "items[4].id: a second item with id 3 (the first is items[3])"},
      {"/items/4/id", 0.5, "items[4].id: 0.5 is outside 1 to 2147483646"},
      {"/items/4/type", "camera",
       "items[4].type: unknown type \"camera\" (folder, comp, solid or null)"},
      {"/items/2/parent", 99, "items[2].parent: no item with id 99"},
      {"/items/2/parent", 3, "items[2].parent: item 3 is not a folder"},
      {"/items/1/parent", 2, "items[1].parent: a folder cannot go into itself"},
      {"/items/2/width", 0, "items[2].width: 0 is outside 1 to 30000"},
      {"/items/2/frameRate", 1000, "items[2].frameRate: 1000 is outside 1 to 999"},
      // The host's limits, as a scene's: a pixel aspect escaped as the model's refusal, naming no
      // field, and a duration or a frame rate below 1 was told as the whole item.
      {"/items/2/frameRate", 0.5, "items[2].frameRate: 0.5 is outside 1 to 999"},
      {"/items/2/duration", 1e308,
       "items[2].duration: 1e+308 s is outside the host's times, 1e-06 to 2147483647 s"},
      {"/items/2/pixelAspect", 1e308, "items[2].pixelAspect: 1e+308 is outside 0.0001 to 10000"},
      {"/items/6/pixelAspect", 0.00001, "items[6].pixelAspect: 1e-05 is outside 0.0001 to 10000"},
      {"/items/2/frameRateRatio", json::array({30000}),
       "items[2].frameRateRatio: must be [numerator, denominator]"},
      {"/items/6/color", std::nullopt, "items[6].color: missing"},
      {"/items/6/color", json::array({1, 0, 0}), "items[6].color: must be [a, r, g, b]"},
      {"/items/2/layers/1/source", 99, "items[2].layers[1].source: no item with id 99"},
      {"/items/2/layers/1/source", 2,
       "items[2].layers[1].source: a folder cannot be a layer's source"},
      {"/items/3/layers/0/source", 4,
       "items[3].layers[0].source: the composition would contain itself"},
      {"/items/2/layers/2/duration", 0, "items[2].layers[2].duration: must be above 0"},
      {"/items/2/layers/1/parent", 3, "items[2].layers[1].parent: 3 is outside 0 to 2"},
      {"/items/2/layers/1/parent", 1,
       "items[2].layers[1].parent: a layer cannot be its own parent"},
      {"/items/2/layers/0/parent", 1,
       "items[2].layers[0].parent: layers that are each other's parents, through \"Back\""},
      {"/items/2/layers/1/transferMode/mode", std::nullopt,
       "items[2].layers[1].transferMode.mode: missing"},
      {"/items/2/layers/0/streams/position/keys/1/time", "2",
       "items[2].layers[0].streams.position.keys[1].time: must be a number"},
      {"/items/2/layers/0/streams/position/keys/1/time", 0.1,
       "items[2].layers[0].streams.position.keys[1].time: must be later than the key before"},
      {"/items/2/layers/1/streams/opacity/keys/0/inInterp", "ease",
       "items[2].layers[1].streams.opacity.keys[0].inInterp: unknown interpolation \"ease\" "
       "(linear, bezier or hold)"},
      {"/items/2/layers/0/streams/position/value", json::array({1, 2}),
       "items[2].layers[0].streams.position.value: must be [x, y, z]"},
      {"/items/2/layers/0/streams/scale/value", 100,
       "items[2].layers[0].streams.scale.value: must be [x, y, z]"},
      {"/items/2/layers/1/streams/rotationZ/expression", 5,
       "items[2].layers[1].streams.rotationZ.expression: must be a string"},
      {"/items/2/layers/0/streams/wiggle", json{{"value", 0}},
       "items[2].layers[0].streams.wiggle: unknown stream"},
      {"/items/2/layers/0/streams/opacity", std::nullopt,
       "items[2].layers[0].streams.opacity: missing"},
      {"/items/2/layers/1/effects/0/params/0/value", 5,
       "items[2].layers[1].effects[0].params[0].value: must be [x, y]"},
      {"/items/2/layers/1/effects/0/params/1/index", 5,
       "items[2].layers[1].effects[0].params[1].index: must be 2: parameters are listed in "
       "order"},
      {"/items/2/layers/1/effects/0/params/4/hidden", std::nullopt,
       "items[2].layers[1].effects[0].params[4].hidden: missing"},
      {"/items/2/layers/0/effects/0/params/0/value", "wide",
       "items[2].layers[0].effects[0].params[0].value: must be a number, [x, y], [x, y, z], "
       "[a, r, g, b] or null"},
      {"/items/2/layers/0/effects/0/params/1/value", json::array({1, 2, 3, 4, 5}),
       "items[2].layers[0].effects[0].params[1].value: must be a number, [x, y], [x, y, z], "
       "[a, r, g, b] or null"},
      // Back is read before Path, so Path's effect is the second instance.
      {"/items/2/layers/1/effects/0/matchName", "KF Chainrig",
       "items[2].layers[0].effects[0].matchName: a second \"KF Chainrig\"; the project holds one "
       "instance of the effect"},
      {"/items/2/layers/1/masks/0/rotoBezier", 1,
       "items[2].layers[1].masks[0].rotoBezier: must be true or false"},
      {"/items/2/layers/1/masks/0/path/keys/0/value/vertices/1", json::array({8}),
       "items[2].layers[1].masks[0].path.keys[0].value.vertices[1]: must be [x, y]"},
  };
  for (const BadDump& c : cases) {
    // A fresh copy for each row, so that one fault is present at a time and rows do not depend on
    // their order.
    json spoiled = dump;
    const json::json_pointer at(c.pointer);
    if (c.value) {
      // Writing through a pointer to an absent member creates it, which is how the unknown stream
      // "wiggle" gets in.
      spoiled[at] = *c.value;
    } else {
      // Removal by name works on a JSON object, so a row without a value has to point at an
      // object's member, not at an array element.
      spoiled[at.parent_pointer()].erase(at.back());
    }
    try {
      sim::ReadDump(spoiled);
      ADD_FAILURE() << c.pointer << ": accepted";
    } catch (const sim::DumpError& e) {
      // Both comparisons are of contents, since one side is a std::string. The second holds the
      // message to its two parts, so a caller may show either the whole or the field and the
      // problem separately.
      EXPECT_EQ(e.what(), std::string(c.refusal)) << c.pointer;
      EXPECT_EQ(e.field() + ": " + e.problem(), e.what()) << c.pointer;
    }
  }
}

TEST(DumpReaderText, RefusesTextThatIsNotJson) {
  try {
    sim::ReadDumpText("{\"format\": ");
    ADD_FAILURE() << "accepted";
  } catch (const sim::DumpError& e) {
    // Text that does not parse has no field to blame, so the error names the document as a whole.
    // Only the start of the problem is fixed, leaving the rest of the wording open.
    EXPECT_EQ(e.field(), sim::DocumentField(sim::DocumentKind::kDump));
    EXPECT_THAT(e.problem(), ::testing::StartsWith("not valid JSON"));
    EXPECT_EQ(e.what(), e.field() + ": " + e.problem());
  }
}

}  // namespace
}  // namespace chainrig
