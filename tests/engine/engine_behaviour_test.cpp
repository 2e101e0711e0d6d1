// The engine's own work beyond the expression language, each behaviour on a small project of the
// test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/rig_report.h"
#include "engine/transform.h"
#include "engine_project.h"
#include "sim/model/project.h"

namespace chainrig {
namespace {

using engine::Vec3;
using ::testing::HasSubstr;

// Numbers are compared with room for the last bits, which JavaScript engines round differently.
void ExpectClose(const Vec3& got, const Vec3& want) {
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << "coordinate " << i;
  }
}

Vec3 Xyz(const sim::Value& v) {
  return {v.n[0], v.n[1], v.n[2]};
}

// The point as a text's array literal, whatever the program's locale.
std::string Literal(const Vec3& p) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "[" << p[0] << ", " << p[1] << ", " << p[2] << "]";
  return text.str();
}

Vec3 Plus(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

class EngineBehaviour : public testing::EngineProject {
 protected:
  // Its Position expression looks at the other layers.
  sim::Layer& probe = NewLayer("Probe");

  void Set(sim::Layer& on, AEGP_LayerStream which, const Vec3& v) {
    Stream(on, which).value.n = {v[0], v[1], v[2], 0};
  }
  static void AddKey(sim::Stream& stream, double layerTime, const Vec3& v) {
    sim::Keyframe key;
    key.time = layerTime;
    key.value.n = {v[0], v[1], v[2], 0};
    stream.keys.push_back(key);
  }

  // What the text makes of the probe's Position, evaluated at that composition time.
  Vec3 See(const std::string& text, double time = 0.0) {
    sim::Stream& position = Stream(probe, AEGP_LayerStream_POSITION);
    position.expression = text;
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(position, time);
    EXPECT_FALSE(out.error) << text << ": " << *out.error;
    return Xyz(out.value);
  }
};

TEST_F(EngineBehaviour, TwoDLayersScaleAboutTheAnchorThenTurnThenMove) {
  layer.is3D = false;
  const Vec3 anchor{10, 20, 3}, position{100, 50, 7};
  Set(layer, AEGP_LayerStream_ANCHORPOINT, anchor);
  Set(layer, AEGP_LayerStream_POSITION, position);
  Set(layer, AEGP_LayerStream_SCALE, {200, 50, 300});
  Stream(layer, AEGP_LayerStream_ROTATION).value.n[0] = 90;
  // Offsets from the anchor point, landing at offsets from the position. Scaled before the turn:
  // x doubles and lands on y, y halves and lands on -x.
  for (const auto& [from, to] : std::vector<std::pair<Vec3, Vec3>>{{{0, 0, 0}, {0, 0, 0}},
                                                                   {{1, 0, 0}, {0, 2, 0}},
                                                                   {{0, 1, 0}, {-0.5, 0, 0}},
                                                                   {{2, 4, 0}, {-2, 4, 0}}}) {
    const Vec3 p = Plus({anchor[0], anchor[1], 0}, from);
    SCOPED_TRACE("layer point " + Literal(p));
    // A 2-D layer's z of position and anchor point takes no part.
    ExpectClose(See("thisComp.layer('L').toWorld(" + Literal(p) + ")"),
                Plus({position[0], position[1], 0}, to));
  }
}

struct TurnCase {
  const char* what;
  Vec3 orientation, rotation, scale;
  Vec3 fromAnchor, fromPosition;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.what;
}

class ThreeDTurns : public EngineBehaviour, public ::testing::WithParamInterface<TurnCase> {};

// Each pair of turns (or scale and turn) lands elsewhere when taken in the other order.
TEST_P(ThreeDTurns, ComposeOrientationThenXThenYThenZThenScale) {
  const TurnCase& c = GetParam();
  const Vec3 anchor{5, 5, 5}, position{100, 200, 300};
  Set(layer, AEGP_LayerStream_ANCHORPOINT, anchor);
  Set(layer, AEGP_LayerStream_POSITION, position);
  Set(layer, AEGP_LayerStream_SCALE, c.scale);
  Set(layer, AEGP_LayerStream_ORIENTATION, c.orientation);
  Stream(layer, AEGP_LayerStream_ROTATE_X).value.n[0] = c.rotation[0];
  Stream(layer, AEGP_LayerStream_ROTATE_Y).value.n[0] = c.rotation[1];
  Stream(layer, AEGP_LayerStream_ROTATION).value.n[0] = c.rotation[2];
  const Vec3 p = Plus(anchor, c.fromAnchor);
  ExpectClose(See("thisComp.layer('L').toWorld(" + Literal(p) + ")"),
              Plus(position, c.fromPosition));
}

// Turns of 90 degrees: z carries x onto y, y carries x onto -z, x carries y onto z.
constexpr Vec3 kNone{0, 0, 0}, kFull{100, 100, 100};
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeDTurns,
    ::testing::Values(
        TurnCase{"x, y", kNone, {90, 90, 0}, kFull, {1, 0, 0}, {0, 1, 0}},
        TurnCase{"y, z", kNone, {0, 90, 90}, kFull, {1, 0, 0}, {0, 1, 0}},
        TurnCase{"x, z", kNone, {90, 0, 90}, kFull, {1, 0, 0}, {0, 0, 1}},
        TurnCase{"x, y, z", kNone, {90, 90, 90}, kFull, {0, 1, 0}, {0, -1, 0}},
        TurnCase{"orientation x, y", {90, 90, 0}, kNone, kFull, {1, 0, 0}, {0, 1, 0}},
        TurnCase{"orientation y, x", {0, 90, 0}, {90, 0, 0}, kFull, {0, 1, 0}, {1, 0, 0}},
        TurnCase{"orientation z, y", {0, 0, 90}, {0, 90, 0}, kFull, {1, 0, 0}, {0, 0, -1}},
        TurnCase{"scale, x, y, z", kNone, {90, 90, 90}, {200, 100, 100}, {1, 0, 0}, {0, 0, 2}}));

TEST_F(EngineBehaviour, TheWorldMappingsTakeTheTimeTheyAreGiven) {
  // Keys in layer time; the layer starts at 1, so composition time 2 is halfway between them.
  layer.offset = 1;
  Set(layer, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  AddKey(Stream(layer, AEGP_LayerStream_POSITION), 0, {0, 0, 0});
  AddKey(Stream(layer, AEGP_LayerStream_POSITION), 2, {100, 0, 0});
  AddKey(Stream(layer, AEGP_LayerStream_SCALE), 0, {100, 100, 100});
  AddKey(Stream(layer, AEGP_LayerStream_SCALE), 2, {300, 300, 300});
  struct Case {
    double time;  // of the probe's own evaluation
    const char* text;
    Vec3 expected;
  };
  for (const Case& c : std::vector<Case>{
           {0, "l.toWorld([1, 0, 0], 2)", {52, 0, 0}},
           {0, "l.fromWorld([52, 0, 0], 2)", {1, 0, 0}},
           {0, "l.toWorldVec([1, 0, 0], 2)", {2, 0, 0}},
           {0, "l.fromWorldVec([2, 0, 0], 2)", {1, 0, 0}},
           {2, "l.toWorld([1, 0, 0])", {52, 0, 0}},
           {2, "l.fromWorld([52, 0, 0])", {1, 0, 0}},
           {2, "l.toWorld([1, 0, 0], 0)", {1, 0, 0}},
           {2, "l.fromWorld([1, 0, 0], 0)", {1, 0, 0}},
           // The composition is the world here.
           {0, "l.toComp([1, 0, 0], 2)", {52, 0, 0}},
           {0, "l.fromComp([52, 0, 0], 2)", {1, 0, 0}},
           {2, "l.fromComp([52, 0, 0])", {1, 0, 0}},
       }) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.time));
    ExpectClose(See(std::string("var l = thisComp.layer('L'); ") + c.text, c.time), c.expected);
  }
}

TEST_F(EngineBehaviour, VectorsIgnoreTranslationAndComeBackWhole) {
  sim::Layer& parent = NewLayer("Parent");
  layer.parentUid = parent.uid;
  Set(parent, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  Set(parent, AEGP_LayerStream_POSITION, {7, 8, 9});
  Set(parent, AEGP_LayerStream_SCALE, {150, 150, 150});
  Stream(parent, AEGP_LayerStream_ROTATION).value.n[0] = 25;
  Set(layer, AEGP_LayerStream_ANCHORPOINT, {10, 20, 30});
  Set(layer, AEGP_LayerStream_POSITION, {100, 200, 300});
  Set(layer, AEGP_LayerStream_SCALE, {200, 50, 300});
  Set(layer, AEGP_LayerStream_ORIENTATION, {10, 20, 30});
  Stream(layer, AEGP_LayerStream_ROTATE_X).value.n[0] = 30;
  Stream(layer, AEGP_LayerStream_ROTATE_Y).value.n[0] = 45;
  Stream(layer, AEGP_LayerStream_ROTATION).value.n[0] = 60;
  const std::vector<std::pair<const char*, Vec3>> cases = {
      {"l.fromWorldVec(l.toWorldVec([1, 2, 3]))", {1, 2, 3}},
      {"l.toWorldVec(l.fromWorldVec([1, 2, 3]))", {1, 2, 3}},
      {"sub(l.toWorldVec([1, 2, 3]), sub(l.toWorld([1, 2, 3]), l.toWorld([0, 0, 0])))", {0, 0, 0}},
      {"sub(l.fromWorldVec([1, 2, 3]), sub(l.fromWorld([1, 2, 3]), l.fromWorld([0, 0, 0])))",
       {0, 0, 0}},
      {"add(l.toWorldVec([0, 0, 0]), l.fromWorldVec([0, 0, 0]))", {0, 0, 0}},
      // Its own scale, then turns that keep lengths, then the parent's 150 %.
      {"[length(l.toWorldVec([1, 0, 0])), length(l.toWorldVec([0, 1, 0])), "
       "length(l.toWorldVec([0, 0, 1]))]",
       {3, 0.75, 4.5}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ExpectClose(See(std::string("var l = thisComp.layer('L'); ") + text), expected);
  }
}

TEST_F(EngineBehaviour, ParentChainsComposeToTheLimitAndACycleEnds) {
  // Each layer sits one to the right of its parent: 100 parents put the chain's origin at 101.
  sim::Layer* top = &layer;
  Set(layer, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  Set(layer, AEGP_LayerStream_POSITION, {1, 0, 0});
  for (int i = 1; i <= 100; ++i) {
    sim::Layer& parent = NewLayer("Parent " + std::to_string(i));
    Set(parent, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
    Set(parent, AEGP_LayerStream_POSITION, {1, 0, 0});
    top->parentUid = parent.uid;
    top = &parent;
  }
  {
    engine::Evaluator evaluator(project);
    ExpectClose(evaluator.WorldMatrix(layer, 0).Point({0, 0, 0}), {101, 0, 0});
  }
  ExpectClose(See("thisComp.layer('L').toWorld([0, 0, 0])"), {101, 0, 0});

  // A ring of parents, and a layer that is its own parent: cut off, not followed for ever.
  top->parentUid = layer.uid;
  probe.parentUid = probe.uid;
  engine::Evaluator evaluator(project);
  for (const sim::Layer* ring : {&layer, &probe}) {
    SCOPED_TRACE(ring->name);
    for (const double x : evaluator.WorldMatrix(*ring, 0).Point({0, 0, 0})) {
      EXPECT_TRUE(std::isfinite(x));
    }
  }
  Stream(probe, AEGP_LayerStream_AMBIENT_COEFF).expression =
      "thisComp.layer('L').toWorld([0, 0, 0])[0] + thisLayer.toWorld([0, 0, 0])[0]";
  const engine::Outcome out = evaluator.Evaluate(Stream(probe, AEGP_LayerStream_AMBIENT_COEFF), 0);
  EXPECT_FALSE(out.error) << *out.error;
}

TEST_F(EngineBehaviour, OutPointIsTheInPointPlusTheDuration) {
  layer.offset = 1;
  layer.inPoint = 2;
  layer.duration = 3;
  ExpectClose(See("var l = thisComp.layer('L'); [l.startTime, l.inPoint, l.outPoint]"), {1, 2, 5});
}

TEST_F(EngineBehaviour, ATwoDLayersExpressionKeepsTheStreamsOwnZ) {
  // z runs from 0 to 10 over the first two seconds: the own z at time 1 is 5.
  for (const AEGP_LayerStream which : {AEGP_LayerStream_POSITION, AEGP_LayerStream_SCALE}) {
    sim::Stream& stream = Stream(layer, which);
    AddKey(stream, 0, {1, 1, 0});
    AddKey(stream, 2, {1, 1, 10});
    for (const bool is3D : {false, true}) {
      SCOPED_TRACE(stream.name + (is3D ? ", 3-D" : ", 2-D"));
      layer.is3D = is3D;
      // Two values in, and two out: the z the text leaves is the stream's.
      stream.expression = "value.length == 2 ? [40, 50] : [40, 50, 60]";
      const engine::Outcome out = engine::Evaluator(project).Evaluate(stream, 1.0);
      ASSERT_FALSE(out.error) << *out.error;
      ExpectClose(Xyz(out.value), {40, 50, is3D ? 60.0 : 5.0});
    }
  }
}

TEST_F(EngineBehaviour, ColoursReachScriptsAsRedGreenBlueAlpha) {
  sim::Stream& color = *project.ApplyEffect(layer, "ADBE Fill").params.at(2);
  ASSERT_EQ(color.kind, sim::ValueKind::kColor);
  color.value.n = {0.9, 0.1, 0.2, 0.3};  // alpha, red, green, blue
  const std::string read = "var c = thisComp.layer('L').effect('Fill')('Color').value; ";
  ExpectClose(See(read + "[c[0], c[1], c[2]]"), {0.1, 0.2, 0.3});
  ExpectClose(See(read + "[c[3], c.length, 0]"), {0.9, 4, 0});

  color.expression = "[0.4, 0.5, 0.6, 0.7]";
  const engine::Outcome out = engine::Evaluator(project).Evaluate(color, 0);
  ASSERT_FALSE(out.error) << *out.error;
  const std::array<double, 4> argb{0.7, 0.4, 0.5, 0.6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(out.value.n[i], argb[i], 1e-12) << "channel " << i << " of alpha, red, green, blue";
  }
  ExpectClose(See(read + "[c[0], c[1], c[2]]"), {0.4, 0.5, 0.6});
  ExpectClose(See(read + "[c[3], 0, 0]"), {0.7, 0, 0});
}

// A key comes as a value does, its time on the composition's clock.
TEST_F(EngineBehaviour, AKeyReachesScriptsAsAValueDoesWithItsCompositionTime) {
  layer.offset = 1;
  sim::Stream& color = *project.ApplyEffect(layer, "ADBE Fill").params.at(2);
  sim::Keyframe colorKey;
  colorKey.time = 2;
  colorKey.value.n = {0.8, 0.25, 0.5, 0.75};  // alpha, red, green, blue
  color.keys.push_back(colorKey);
  AddKey(Stream(layer, AEGP_LayerStream_POSITION), 0.5, {7, 8, 9});
  const std::string l = "var l = thisComp.layer('L'); ";
  ExpectClose(See(l + "var k = l.effect('Fill')('Color').key(1); [k.value[0], k.value[3], k.time]"),
              {0.25, 0.8, 3});
  ExpectClose(See(l + "var k = l.transform.position.key(1); [k.value[2], k.value.length, k.time]"),
              {9, 3, 1.5});
}

TEST_F(EngineBehaviour, ATransformTextReadsItsOwnLayersEffectsAfterTheirExpressions) {
  sim::Effect& fill = project.ApplyEffect(layer, "ADBE Fill");
  sim::Stream& strength = *fill.params.at(4);  // the effect's Opacity, 1 of its own
  strength.expression = "value * 25";
  sim::Stream& position = Stream(layer, AEGP_LayerStream_POSITION);
  position.value.n = {1, 2, 3, 0};
  position.expression = "[effect('Fill')('Opacity'), value[1], value[2]]";
  engine::Evaluator evaluator(project);
  const engine::Outcome out = evaluator.Evaluate(position, 0);
  ASSERT_FALSE(out.error) << *out.error;
  ExpectClose(Xyz(out.value), {25, 2, 3});
}

TEST_F(EngineBehaviour, ACircularReferenceIsReportedThroughTheTextsOwnCatch) {
  sim::Layer& other = NewLayer("Other");
  sim::Stream& mine = Stream(layer, AEGP_LayerStream_OPACITY);
  sim::Stream& theirs = Stream(other, AEGP_LayerStream_OPACITY);
  // A catch that gives a value of its own, and one that swallows the error and goes on.
  struct Text {
    std::string before, after;
    double first;  // what the text that opens the circle makes of the other's own 100
  };
  for (const auto& [before, after, first] :
       std::vector<Text>{{"try { ", " + 1 } catch (e) { 60 }", 101},
                         {"var x = 5; try { x = ", " + 1 } catch (e) {} x + 2", 103}}) {
    SCOPED_TRACE(before + "..." + after);
    mine.expression = before + "thisComp.layer('Other').transform.opacity" + after;
    theirs.expression = before + "thisComp.layer('L').transform.opacity" + after;
    engine::Evaluator evaluator(project);
    const engine::Outcome opening = evaluator.Evaluate(mine, 0);
    const engine::Outcome closing = evaluator.Evaluate(theirs, 0);
    ASSERT_FALSE(opening.error) << *opening.error;
    EXPECT_NEAR(opening.value.n[0], first, 1e-12);
    ASSERT_TRUE(closing.error) << "value " << closing.value.n[0];
    EXPECT_THAT(*closing.error, HasSubstr("circular reference"));
    EXPECT_EQ(closing.value.n[0], 100) << "keeps its own value";
  }
}

// The legacy RegExp statics (RegExp.$1, lastMatch and their kin) are the engine's own and cannot
// be removed: what one text matched must not reach another text through them, whether it ran
// before the reader or inside it.
TEST_F(EngineBehaviour, ALastMatchReachesNoOtherText) {
  sim::Stream& matcher = Stream(layer, AEGP_LayerStream_OPACITY);
  sim::Stream& reader = Stream(probe, AEGP_LayerStream_OPACITY);
  matcher.expression = "/(secret)/.exec('a secret'); 50";
  const std::string seen = "RegExp.$1 + RegExp.lastMatch + RegExp['$`'] + RegExp.input";
  for (const auto& [what, text] : std::vector<std::pair<std::string, std::string>>{
           {"run before", "(" + seen + ").length"},
           {"run inside",
            "var v = thisComp.layer('L').transform.opacity.value; (" + seen + ").length"}}) {
    SCOPED_TRACE(what);
    reader.expression = text;
    for (const bool matcherFirst : {true, false}) {
      engine::Evaluator evaluator(project);
      if (matcherFirst) {
        evaluator.Evaluate(matcher, 0);
      }
      const engine::Outcome out = evaluator.Evaluate(reader, 0);
      ASSERT_FALSE(out.error) << *out.error;
      EXPECT_EQ(out.value.n[0], 0) << (matcherFirst ? "the matcher first" : "the reader first");
    }
  }
}

TEST_F(EngineBehaviour, LongLoopsFinishAndEndlessOnesAreStopped) {
  sim::Stream& opacity = Stream(layer, AEGP_LayerStream_OPACITY);
  sim::Stream& other = Stream(probe, AEGP_LayerStream_OPACITY);
  const std::string loop =
      "function f(s) { return s + 2; } var s = 0; for (var i = 0; i < 100000; i++) { s = f(s); } ";
  opacity.expression = loop + "s";
  {
    // Every evaluation has a budget of its own: six of them take more than one budget.
    engine::Evaluator evaluator(project);
    for (int frame = 0; frame < 6; ++frame) {
      const engine::Outcome out = evaluator.Evaluate(opacity, frame * 0.5);
      ASSERT_FALSE(out.error) << "frame " << frame << ": " << *out.error;
      EXPECT_EQ(out.value.n[0], 200000);
    }
  }
  // A text that reads another shares its budget with it: a nested read gets no fresh one, so
  // together they are stopped, while the one read, evaluated on its own, is not.
  other.expression = "var n = 0; while (n < 900000) { n++; } n";
  opacity.expression = loop + "s + thisComp.layer('Probe').transform.opacity";
  {
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(opacity, 0);
    ASSERT_TRUE(out.error);
    EXPECT_THAT(*out.error, HasSubstr("stopped after"));
    const engine::Outcome read = evaluator.Evaluate(other, 0);
    ASSERT_FALSE(read.error) << "its stop was the reader's, not its own: " << *read.error;
    EXPECT_EQ(read.value.n[0], 900000);
  }

  // The bound is exact: a loop of as many turns as the budget holds finishes, one turn more is
  // stopped.
  for (const auto& [turns, stopped] : {std::pair{1'000'000, false}, std::pair{1'000'001, true}}) {
    SCOPED_TRACE(std::to_string(turns) + " turns");
    other.expression = "var n = 0; while (n < " + std::to_string(turns) + ") { n++; } n / 1e4";
    const engine::Outcome out = engine::Evaluator(project).Evaluate(other, 0);
    EXPECT_EQ(out.error.has_value(), stopped) << out.error.value_or("no error");
  }

  opacity.expression = "thisComp.layer('Probe').transform.opacity + 1";
  for (const char* endless :
       {"while (true) {}", "for (;;) {}", "do {} while (true)",
        "var i = 0; while (i >= 0) { i++; }", "for (var i = 0; i < 10; i++) { for (;;) {} }",
        "function spin() { for (;;) {} } spin()"}) {
    SCOPED_TRACE(endless);
    other.expression = endless;
    engine::Evaluator evaluator(project);
    const engine::Outcome stopped = evaluator.Evaluate(other, 0);
    ASSERT_TRUE(stopped.error);
    EXPECT_THAT(*stopped.error, HasSubstr("stopped after"));
    EXPECT_EQ(stopped.value.n[0], 100) << "keeps its own value";
    // Its reader sees that value and is not stopped with it.
    const engine::Outcome reader = evaluator.Evaluate(opacity, 0);
    ASSERT_FALSE(reader.error) << *reader.error;
    EXPECT_EQ(reader.value.n[0], 101);
  }
}

TEST_F(EngineBehaviour, NestedCompositionsRunBehindByTheirLayersStartTimes) {
  sim::Item& pre = project.NewComp("Pre", 0, 100, 100, {1, 1}, 10.0, 25.0, std::nullopt);
  sim::Item& inner = project.NewComp("Inner", 0, 100, 100, {1, 1}, 10.0, 25.0, std::nullopt);
  project.NewLayer(pre, inner, "Inner", 0).offset = 1;
  // The topmost of two layers showing the same composition sets its time.
  project.NewLayer(comp, pre, "Pre later", 0).offset = 4;
  project.NewLayer(comp, pre, "Pre", 0).offset = 2;
  for (sim::Layer* timed : {&layer, &NewLayer(pre, "In Pre"), &NewLayer(inner, "In Inner")}) {
    Stream(*timed, AEGP_LayerStream_OPACITY).expression = "time";
  }
  const std::map<std::string, double> expected = {{"Main", 5}, {"Pre", 3}, {"Inner", 2}};

  for (const auto& [item, time] : engine::CompTimes(project, comp, 5)) {
    EXPECT_NEAR(time, expected.at(item->name), 1e-12) << item->name;
  }
  engine::Evaluator evaluator(project);
  const engine::RigReport report = engine::ReportRig(evaluator, comp, 5);
  ASSERT_EQ(report.streams.size(), 3u);
  for (const engine::StreamReport& s : report.streams) {
    SCOPED_TRACE(s.comp->name);
    ASSERT_FALSE(s.outcome->error) << *s.outcome->error;
    EXPECT_NEAR(s.time, expected.at(s.comp->name), 1e-12);
    EXPECT_NEAR(s.outcome->value.n[0], expected.at(s.comp->name), 1e-12) << "the text's time";
  }
}

// A text's mask shape is read whole or refused whole, whichever of the text's lists it changed.
TEST_F(EngineBehaviour, AMaskShapeResultIsReadAsTheTextLeftIt) {
  sim::Stream& path = *project.NewMask(layer).path;
  path.value.mask.closed = true;
  path.value.mask.vertices = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  using Vertices = std::vector<std::array<double, 6>>;
  const Vertices own = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  struct Case {
    const char* text;
    Vertices vertices;  // with closed below, where no error is expected
    bool closed = true;
    const char* error = nullptr;
  };
  const Case cases[] = {
      {"value", own},
      {"var s = value; s.closed = 0; s", own, false},
      {"var s = value; s.vertices[1][0] = -7.5; s.inTangents()[0] = [30, 40]; s",
       {{1, 2, 30, 40, 5, 6}, {-7.5, 8, 9, 10, 11, 12}}},
      // A vertex that is an object with elements, not an array, is read by its elements.
      {"var s = value; s.vertices[1] = {0: 70, 1: 80}; s",
       {{1, 2, 3, 4, 5, 6}, {70, 80, 9, 10, 11, 12}}},
      {"var s = value; s.vertices[0] = [1, 'x']; s", {}, true, "must hold finite [x, y] pairs"},
      {"var s = value; s.vertices[0][1] = 1 / 0; s", {}, true, "must hold finite [x, y] pairs"},
      {"var s = value; s.vertices.push([0, 0]); s", {}, true, "must have one entry per vertex"},
      {"var s = value; s.vertices = 5; s", {}, true, "vertices must be an array of points"},
      {"[1, 2]", {}, true, "the result must be a mask shape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    path.expression = c.text;
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(path, 0);
    if (c.error != nullptr) {
      ASSERT_TRUE(out.error);
      EXPECT_THAT(*out.error, HasSubstr(c.error));
      continue;
    }
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_EQ(out.value.mask.closed, c.closed);
    Vertices got;
    for (const AEGP_MaskVertex& v : out.value.mask.vertices) {
      got.push_back({v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y});
    }
    EXPECT_EQ(got, c.vertices);
  }
}

TEST_F(EngineBehaviour, ASegmentIsShownUpToItsSourcesLastMoment) {
  // A segment layer shows a composition of its own name, which shows the Path Precomp, which
  // holds a solid of that name whose mask opens from 20 % at 0 s to 100 % at 8 s.
  sim::Item& strip = project.NewComp("Path Precomp", 0, 100, 20, {1, 1}, 10.0, 25.0, std::nullopt);
  sim::Item& segmentComp = project.NewComp("Seg", 0, 100, 20, {1, 1}, 4.0, 25.0, std::nullopt);
  sim::Item& solid = project.NewSolid("Seg Solid", 0, 100, 20, {1, 1, 0, 0}, {1, 1});
  sim::Layer& solidLayer = project.NewLayer(strip, solid, "Seg", 0);
  project.NewLayer(segmentComp, strip, "Path Precomp", 0).offset = -0.5;
  sim::Layer& segmentLayer = project.NewLayer(comp, segmentComp, "Seg", 0);
  segmentLayer.offset = 1;
  sim::Stream& path = *project.NewMask(solidLayer).path;
  for (const auto& [time, right] : {std::pair{0.0, 20.0}, std::pair{8.0, 100.0}}) {
    sim::Keyframe key;
    key.time = time;
    // The mask reaches past the solid's left edge, as only a hand-edited dump's can: what lies
    // beyond the edge is not shown.
    key.value.mask.vertices = {
        {-30, 0, 0, 0, 0, 0}, {right, 0, 0, 0, 0, 0}, {right, 20, 0, 0, 0, 0}};
    path.keys.push_back(key);
  }
  // The segment's composition runs from 1 s to 5 s; the mask is 0.5 s ahead of it.
  const std::vector<std::pair<double, double>> cases = {
      {0.999, 0}, {1, 0.25}, {3, 0.45}, {5, 0.65}, {5.001, 0}};
  engine::Evaluator evaluator(project);
  for (const auto& [time, shown] : cases) {
    const engine::RigReport report = engine::ReportRig(evaluator, comp, time);
    ASSERT_EQ(report.segments.size(), 1u);
    EXPECT_NEAR(report.segments[0].shown, shown, 1e-9) << "at " << time;
  }
  // Trimmed by the user, the segment shows nothing past its out point.
  segmentLayer.inPoint = 1;
  segmentLayer.duration = 3;
  for (const auto& [time, shown] : {std::pair{3.0, 0.45}, std::pair{4.001, 0.0}}) {
    const engine::RigReport report = engine::ReportRig(evaluator, comp, time);
    ASSERT_EQ(report.segments.size(), 1u);
    EXPECT_NEAR(report.segments[0].shown, shown, 1e-9) << "trimmed, at " << time;
  }
}

TEST_F(EngineBehaviour, AUsersLayerShowsWithinItsSpanWhileItsSourceHasTime) {
  sim::Item& solid = project.NewSolid("Backdrop", 0, 200, 100, {1, 1, 1, 1}, {1, 1});
  sim::Item& pre = project.NewComp("Pre", 0, 200, 100, {1, 1}, 2.0, 25.0, std::nullopt);
  sim::Layer& backdrop = project.NewLayer(comp, solid, "Backdrop", 0);
  backdrop.inPoint = 1;
  backdrop.duration = 2;
  // Its span outlasts its composition, as only a hand-edited dump's can.
  project.NewLayer(comp, pre, "Pre", 0).offset = 1.5;
  const std::vector<std::pair<double, std::vector<std::string>>> cases = {
      {0.999, {}}, {1, {"Backdrop"}}, {2, {"Backdrop", "Pre"}}, {3.5, {"Pre"}}, {3.501, {}}};
  engine::Evaluator evaluator(project);
  for (const auto& [time, shown] : cases) {
    std::vector<std::string> names;
    for (const engine::UserLayerReport& user :
         engine::ReportRig(evaluator, comp, time).userLayers) {
      names.push_back(user.layer->name);
    }
    EXPECT_THAT(names, ::testing::UnorderedElementsAreArray(shown)) << "at " << time;
  }
}

TEST_F(EngineBehaviour, ForgetLetsValuesFollowTheProject) {
  sim::Stream& position = Stream(layer, AEGP_LayerStream_POSITION);
  Set(layer, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  position.value.n = {10, 0, 0, 0};
  position.expression = "value + [1, 0, 0]";
  sim::Stream& seen = Stream(probe, AEGP_LayerStream_POSITION);
  seen.expression =
      "var l = thisComp.layer('L'); [l.transform.position[0], l.toWorld([0, 0, 0])[0], 0]";
  engine::Evaluator evaluator(project);
  ExpectClose(evaluator.WorldMatrix(layer, 0).Point({0, 0, 0}), {11, 0, 0});
  ExpectClose(Xyz(evaluator.Evaluate(seen, 0).value), {11, 11, 0});
  position.value.n[0] = 30;
  evaluator.Forget();
  ExpectClose(evaluator.WorldMatrix(layer, 0).Point({0, 0, 0}), {31, 0, 0});
  ExpectClose(Xyz(evaluator.Evaluate(seen, 0).value), {31, 31, 0});
}

}  // namespace
}  // namespace chainrig
