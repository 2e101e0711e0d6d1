// The expression language as the host has it, on small projects of the test's own: array
// arithmetic, the vector functions, completion values, keys, transforms, which value is seen, and
// texts that fail, loop or wait on each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine_project.h"
#include "sim/model/project.h"

namespace chainrig {
namespace {

using ::testing::HasSubstr;

class Expressions : public testing::EngineProject {
 protected:
  sim::Stream& Position(sim::Layer& on) { return Stream(on, AEGP_LayerStream_POSITION); }
  sim::Stream& Opacity(sim::Layer& on) { return Stream(on, AEGP_LayerStream_OPACITY); }
  // Not a transform stream: what it reads of its layer's transform is read after expressions.
  sim::Stream& Ambient(sim::Layer& on) { return Stream(on, AEGP_LayerStream_AMBIENT_COEFF); }

  // Leaves the text on the stream after returning, so a later evaluation that reads this stream
  // would run it too.
  engine::Outcome Eval(sim::Stream& stream, const std::string& text, double time = 0.0) {
    stream.expression = text;
    engine::Evaluator evaluator(project);
    return evaluator.Evaluate(stream, time);
  }
  // Drops the fourth slot of `n`, which a three-value stream does not use.
  std::vector<double> Xyz(const engine::Outcome& o) {
    return {o.value.n[0], o.value.n[1], o.value.n[2]};
  }
};

struct VectorCase {
  const char* text;
  std::vector<double> expected;  // empty: an error is expected
  // Read only when `expected` is empty; the default matches any message, since every string
  // contains the empty one.
  const char* error = "";
};

// GoogleTest finds this by argument-dependent lookup and shows the text in place of the struct's
// raw bytes.
void PrintTo(const VectorCase& c, std::ostream* os) {
  *os << c.text;
}

class VectorArithmetic : public Expressions, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(VectorArithmetic, OnAThreeDStream) {
  const VectorCase& c = GetParam();
  const engine::Outcome out = Eval(Position(layer), c.text);
  if (c.expected.empty()) {
    ASSERT_TRUE(out.error) << "value " << out.value.n[0];
    EXPECT_THAT(*out.error, HasSubstr(c.error));
    // A new layer sits at the centre of the 200 by 100 composition, hence [100, 50, 0]. A failing
    // text must fall back to that and not to zeros or a half-made result.
    EXPECT_EQ(Xyz(out), (std::vector<double>{100, 50, 0})) << "the stream keeps its own value";
  } else {
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_EQ(Xyz(out), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorArithmetic,
    ::testing::Values(
        VectorCase{"[1, 2, 3] + [10, 20]", {11, 22, 3}},
        VectorCase{"[1, 2] - [1, 2, 3]", {0, 0, -3}}, VectorCase{"2 * [1, 2, 3]", {2, 4, 6}},
        VectorCase{"[1, 2, 3] * 2", {2, 4, 6}}, VectorCase{"[2, 4, 6] / 2", {1, 2, 3}},
        VectorCase{"-[1, -2, 3]", {-1, 2, -3}},
        VectorCase{"var a = [1, 2, 3]; a += [1, 1, 1]; a -= [0, 0, 1]; a *= 2; a /= 4; a",
                   {1, 1.5, 1.5}},
        VectorCase{"var a = [1, 2, 3]; a[1] *= 5; a[2] -= 3; a", {1, 10, 0}},
        VectorCase{"add([1, 1, 1], mul(sub([3, 3, 3], [1, 1, 1]), 2))", {5, 5, 5}},
        VectorCase{"div([3, 6, 9], 3)", {1, 2, 3}}, VectorCase{"cross([1, 0], [0, 1])", {0, 0, 1}},
        VectorCase{"clamp([5, -5, 0.5], -1, 1)", {1, -1, 0.5}},
        VectorCase{"[length([3, 4]), length([1, 1, 0], [4, 5, 0]), dot([1, 2, 3], [4, 5])]",
                   {5, 5, 14}},
        VectorCase{"normalize([0, 3, 4])", {0, 0.6, 0.8}},
        VectorCase{"[radiansToDegrees(Math.PI), degreesToRadians(180), 0]", {180, M_PI, 0}},
        // The completion value of the program is the result.
        VectorCase{"var x = [1, 2, 3]; if (x[0] > 0) { x; } else { [0, 0, 0]; }", {1, 2, 3}},
        VectorCase{"try { throw new Error('no'); } catch (e) { [7, 7, 7]; }", {7, 7, 7}},
        VectorCase{"[1, 2, 3, 4]", {1, 2, 3}}, VectorCase{"[1, 2] * [1, 2]", {}, "cannot multiply"},
        VectorCase{"[1, 2, 3] + 1", {}, "cannot add"},
        VectorCase{"1 - [1, 2, 3]", {}, "cannot subtract"},
        VectorCase{"2 / [1, 2, 3]", {}, "cannot divide"},
        VectorCase{"normalize([0, 0, 0])", {}, "not a finite number"},
        VectorCase{"[1, 2]", {}, "2 values where the property takes 3"},
        VectorCase{"5", {}, "must be an array"}, VectorCase{"[1, 2, 'x']", {}, "not a number"},
        // Past what the property takes, an element need not be a number; a boolean counts as one.
        VectorCase{"[1, 2, 3, 'x']", {1, 2, 3}}, VectorCase{"[true, 2, false]", {1, 2, 0}},
        VectorCase{"[1, 2, 1 / 0]", {}, "value 3 of the result is not a finite number"},
        VectorCase{"[1, 2", {}, "Unexpected"},
        VectorCase{"undefinedName + 1", {}, "ReferenceError"},
        VectorCase{"while (true) {}", {}, "stopped after"},
        // A runaway text's own catch cannot keep it going.
        VectorCase{"try { for (;;) {} } catch (e) {} [1, 2, 3]", {}, "stopped after"},
        VectorCase{"function f(n) { return 1 + f(n + 1); } f(0)", {}, "too much recursion"}));

TEST_F(Expressions, NumbersAndStringsBehaveAsInJavaScript) {
  EXPECT_EQ(Eval(Opacity(layer), "'4' * '5' - 1").value.n[0], 19);
  EXPECT_EQ(Eval(Opacity(layer), "('1' + 2).length").value.n[0], 2);
  EXPECT_EQ(Eval(Opacity(layer), "[5, 'x']").value.n[0], 5);
  EXPECT_EQ(Eval(Opacity(layer), "true").value.n[0], 1);
  for (const auto& [text, error] : std::vector<std::pair<const char*, const char*>>{
           {"'a' + 1", "must be a number"}, {"0 / 0", "the result is not a finite number"}}) {
    const engine::Outcome out = Eval(Opacity(layer), text);
    ASSERT_TRUE(out.error) << text << ": value " << out.value.n[0];
    EXPECT_THAT(*out.error, HasSubstr(error)) << text;
  }
}

TEST_F(Expressions, NamesATextAssignsStayItsOwn) {
  sim::Stream& a = Opacity(layer);
  sim::Stream& b = *project.LayerStream(layer, AEGP_LayerStream_ROTATION);
  a.expression = "leaked = 5; leaked";
  b.expression = "typeof leaked == 'undefined' ? 1 : 2";
  // One evaluator has to run both texts, with `a` first; separate evaluators could not show a name
  // passing from one text to the next.
  engine::Evaluator evaluator(project);
  EXPECT_EQ(evaluator.Evaluate(a, 0).value.n[0], 5);
  EXPECT_EQ(evaluator.Evaluate(b, 0).value.n[0], 1);
}

TEST_F(Expressions, KeysInterpolateAsTheHostPlaysThem) {
  sim::Stream& opacity = Opacity(layer);
  // Appends to the stream, so the calls below go in order of rising time.
  auto key = [&](double time, double v, AEGP_KeyframeInterpolationType in,
                 AEGP_KeyframeInterpolationType out) {
    sim::Keyframe k;
    k.time = time;
    k.value.n[0] = v;
    k.inInterp = in;
    k.outInterp = out;
    opacity.keys.push_back(k);
  };
  const auto lin = AEGP_KeyInterp_LINEAR, bez = AEGP_KeyInterp_BEZIER, hold = AEGP_KeyInterp_HOLD;
  key(1, 0, lin, bez);     // 1 to 2: eased on both sides
  key(2, 100, bez, bez);   // 2 to 3: outgoing side only
  key(3, 200, lin, hold);  // 3 to 4: holds
  key(4, 300, lin, lin);
  layer.offset = 0.5;  // keys are in layer time; expressions see composition time
  // Times are the composition's, half a second later than the layer's. At 1.75 the layer time is
  // 1.25, a quarter of the way from key 1 to key 2; easing on both sides gives 3u² - 2u³ =
  // 0.15625, so 15.625. At 3.0 it is halfway from key 2 to key 3, where only the start is eased:
  // 2u² - u³ = 0.375 of the step from 100 to 200, so 137.5. The held 200 lasts until exactly 4.5,
  // and outside the keys the nearest key's value stands.
  const std::vector<std::pair<double, double>> expected = {
      {0.0, 0},   {1.5, 0},   {1.75, 15.625}, {2.0, 50},  {2.5, 100}, {3.0, 137.5},
      {3.5, 200}, {4.0, 200}, {4.4, 200},     {4.5, 300}, {9, 300}};
  // A one-value stream takes the first element of an array, so the number compared is `value`; the
  // other three elements need only evaluate without an error.
  opacity.expression = "[value, numKeys, key(2).time, valueAtTime(1.75)]";
  for (const auto& [time, value] : expected) {
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(opacity, time);
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_NEAR(out.value.n[0], value, 1e-9) << "at " << time;
  }
  // The second key's time is reported in composition time, 2 + 0.5, so the sum is 4000 + 25.
  opacity.expression = "numKeys * 1000 + key(2).time * 10";
  EXPECT_EQ(engine::Evaluator(project).Evaluate(opacity, 0).value.n[0], 4025);
  // Keys count from 1 and there are four of them.
  opacity.expression = "key(5)";
  EXPECT_THAT(*engine::Evaluator(project).Evaluate(opacity, 0).error, HasSubstr("out of range"));
}

TEST_F(Expressions, TransformsComposeInTheHostsOrder) {
  sim::Layer& parent = NewLayer("Parent");
  // Parenting goes by uid, so no pointer to the parent is kept in the layer.
  layer.parentUid = parent.uid;
  // Writes the stream's static value directly and clears the unused fourth slot. Both anchor
  // points are zeroed below so that they add no shift to the worked positions.
  auto set = [&](sim::Layer& on, AEGP_LayerStream which, std::array<double, 3> v) {
    project.LayerStream(on, which)->value.n = {v[0], v[1], v[2], 0};
  };
  set(parent, AEGP_LayerStream_POSITION, {100, 0, 0});
  set(parent, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  set(parent, AEGP_LayerStream_SCALE, {200, 200, 200});
  // A positive Z rotation turns clockwise on screen: x onto y, with y pointing down.
  project.LayerStream(parent, AEGP_LayerStream_ROTATION)->value.n[0] = 90;
  set(layer, AEGP_LayerStream_POSITION, {10, 0, 0});
  set(layer, AEGP_LayerStream_ANCHORPOINT, {0, 0, 0});
  set(layer, AEGP_LayerStream_ORIENTATION, {0, 90, 0});  // turns z onto x
  sim::Stream& probe = Ambient(layer);
  // A failure here is reported with EXPECT because ASSERT can only be used in a function that
  // returns void, and this one returns the number.
  const auto world = [&](const std::string& text) {
    probe.expression = text;
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(probe, 0);
    EXPECT_FALSE(out.error) << (out.error ? *out.error : "");
    return out.value.n[0];
  };
  // Layer point [0, 0, 1]: orientation -> [1, 0, 0], position -> [11, 0, 0] in the parent,
  // scale -> [22, 0, 0], rotation -> [0, 22, 0], parent position -> [100, 22, 0].
  EXPECT_NEAR(world("p = toWorld([0, 0, 1]); p[0] * 1e6 + p[1] * 1e3 + p[2]"), 100022000, 1e-6);
  // The inverse must undo every step, the parent's included, so the distance back to the starting
  // point is zero.
  EXPECT_NEAR(world("v = fromWorld(toWorld([3, 4, 5])); length(v, [3, 4, 5])"), 0, 1e-9);
  // A vector takes rotation and scale but no position: the parent's 200 % doubles its length, and
  // turning it changes nothing.
  EXPECT_NEAR(world("length(toWorldVec([1, 0, 0]))"), 2, 1e-12);
  // A 2-D layer uses x, y, Z rotation and x, y scale only.
  layer.is3D = false;
  // With the orientation ignored, x = 1 becomes 11 in the parent, 22 after scale, then [0, 22]
  // after rotation and [100, 22] after position. Were the 90 degree Y orientation still applied, x
  // would turn into depth and y would come out as 20.
  EXPECT_NEAR(world("p = toWorld([1, 0, 0]); p[0] * 1e3 + p[1]"), 100022, 1e-6);
}

// Each of the transform's properties, and the layer's own names for three of them, reads its own
// stream: with as many values as the layer shows it, after its expression for a material stream's
// text and before it for a transform text of the same layer.
TEST_F(Expressions, EachTransformPropertyReadsItsOwnStream) {
  struct Case {
    const char* property;
    AEGP_LayerStream stream;
    // Orientation keeps three values even on a 2-D layer, unlike the position, scale and anchor
    // point.
    int valuesIn3D, valuesIn2D;
  };
  const Case cases[] = {
      {"transform.anchorPoint", AEGP_LayerStream_ANCHORPOINT, 3, 2},
      {"transform.position", AEGP_LayerStream_POSITION, 3, 2},
      {"transform.scale", AEGP_LayerStream_SCALE, 3, 2},
      {"transform.orientation", AEGP_LayerStream_ORIENTATION, 3, 3},
      {"transform.xRotation", AEGP_LayerStream_ROTATE_X, 1, 1},
      {"transform.yRotation", AEGP_LayerStream_ROTATE_Y, 1, 1},
      {"transform.zRotation", AEGP_LayerStream_ROTATION, 1, 1},
      {"transform.rotation", AEGP_LayerStream_ROTATION, 1, 1},
      {"transform.opacity", AEGP_LayerStream_OPACITY, 1, 1},
      {"anchorPoint", AEGP_LayerStream_ANCHORPOINT, 3, 2},
      {"position", AEGP_LayerStream_POSITION, 3, 2},
      {"scale", AEGP_LayerStream_SCALE, 3, 2},
  };
  // Values no two streams share, doubled by each stream's expression.
  const auto ownValue = [](AEGP_LayerStream s) {
    return std::array<double, 3>{s + 1.0, s + 11.0, s + 21.0};
  };
  // Rows that name the same stream twice write the same value and text again, so the repeats do no
  // harm.
  for (const Case& c : cases) {
    sim::Stream& stream = *project.LayerStream(layer, c.stream);
    const auto v = ownValue(c.stream);
    stream.value.n = {v[0], v[1], v[2], 0};
    stream.expression = "value * 2";
  }
  // What a text reads, its count of values and the first three, as one number.
  const auto code = [](int count, std::array<double, 3> v, double times) {
    return count == 1 ? v[0] * times
                      : count * 1e9 + (v[0] * 1e6 + v[1] * 1e3 + (count > 2 ? v[2] : 0)) * times;
  };
  // The script's side of `code`: the probes hold one number, so an array is packed into one. `v[2]
  // || 0` covers arrays of two values.
  const std::string read =
      "(v => Array.isArray(v) ? v.length * 1e9 + v[0] * 1e6 + v[1] * 1e3 + (v[2] || 0) : v)";
  sim::Stream& material = Ambient(layer);
  // This probe is itself one of the transform streams in the table, so its own row also checks a
  // text reading its own stream.
  sim::Stream& transform = *project.LayerStream(layer, AEGP_LayerStream_ROTATE_X);
  for (const bool is3D : {true, false}) {
    layer.is3D = is3D;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.property) + (is3D ? " of a 3-D layer" : " of a 2-D layer"));
      const int count = is3D ? c.valuesIn3D : c.valuesIn2D;
      const std::string text = read + "(thisLayer." + c.property + ".value)";
      material.expression = text;
      const engine::Outcome after = engine::Evaluator(project).Evaluate(material, 0);
      transform.expression = text;
      const engine::Outcome before = engine::Evaluator(project).Evaluate(transform, 0);
      // Puts the doubling text back before any assertion can leave the test, as the next rows read
      // this stream through `material` and expect it doubled.
      transform.expression = "value * 2";
      ASSERT_FALSE(after.error) << *after.error;
      ASSERT_FALSE(before.error) << *before.error;
      // A factor of 2 shows that the stream's expression ran before the material text read it; the
      // factor of 1 on the next line shows the value from before it.
      EXPECT_EQ(after.value.n[0], code(count, ownValue(c.stream), 2));
      EXPECT_EQ(before.value.n[0], code(count, ownValue(c.stream), 1));
    }
  }
}

TEST_F(Expressions, OwnTransformIsReadBeforeItsExpressionsWhileOneRuns) {
  sim::Stream& position = Position(layer);
  position.value.n = {5, 6, 7, 0};
  project.LayerStream(layer, AEGP_LayerStream_ANCHORPOINT)->value.n = {0, 0, 0, 0};
  // Reading its own transform does not wait on itself: toWorld sees the pre-expression position.
  position.expression = "toWorld([0, 0, 0]) + [1, 0, 0]";
  sim::Stream& probe = Ambient(layer);
  probe.expression = "toWorld([0, 0, 0])[0]";
  engine::Evaluator evaluator(project);
  // The anchor is zero, so the layer's origin maps to its position: 5 from the static value, plus
  // 1 from the text, is 6. Had the text seen its own result, the sum would never settle.
  const engine::Outcome own = evaluator.Evaluate(position, 0);
  ASSERT_FALSE(own.error) << *own.error;
  EXPECT_EQ(own.value.n[0], 6);
  // Elsewhere the transform is read after its expressions.
  EXPECT_EQ(evaluator.Evaluate(probe, 0).value.n[0], 6);
}

TEST_F(Expressions, ACircularReferenceIsAnErrorOnThePropertyThatClosesIt) {
  sim::Layer& other = NewLayer("Other");
  Opacity(layer).expression = "thisComp.layer('Other').transform.opacity + 1";
  Opacity(other).expression = "thisComp.layer('L').transform.opacity + 1";
  // Both calls need the same evaluator, in this order. Starting at L makes Other the one that
  // closes the loop: it fails, falls back to 100, and L gets 101. The second call then expects
  // Other's failure to stand; a fresh evaluator starting at Other would swap the roles, as the two
  // texts mirror each other.
  engine::Evaluator evaluator(project);
  const engine::Outcome first = evaluator.Evaluate(Opacity(layer), 0);
  const engine::Outcome second = evaluator.Evaluate(Opacity(other), 0);
  EXPECT_FALSE(first.error);
  EXPECT_EQ(first.value.n[0], 101) << "reads the other's own value";
  ASSERT_TRUE(second.error);
  EXPECT_THAT(*second.error, HasSubstr("circular reference"));
  EXPECT_EQ(second.value.n[0], 100);
}

// Each layer's Opacity text reads the next layer's and adds 1; the last layer has none. Where a
// chain of 64 texts is evaluated whole, in one of 65 the deepest is not run: it fails, and its
// reader sees the stream's own value.
TEST_F(Expressions, ExpressionsWaitOnOneAnotherAtMost64Deep) {
  std::vector<sim::Layer*> chain = {&layer};
  for (int i = 1; i <= 65; ++i) {
    chain.push_back(&NewLayer("C" + std::to_string(i)));
  }
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    Opacity(*chain[i]).expression =
        "thisComp.layer('" + chain[i + 1]->name + "').transform.opacity + 1";
  }
  sim::Stream& deepest = Opacity(*chain[64]);
  for (const std::size_t first : {1, 0}) {
    SCOPED_TRACE(std::to_string(chain.size() - 1 - first) + " texts in a chain");
    engine::Evaluator evaluator(project);
    const engine::Outcome top = evaluator.Evaluate(Opacity(*chain[first]), 0);
    ASSERT_FALSE(top.error) << *top.error;
    EXPECT_EQ(top.value.n[0], 100 + 64);
    // What the chain made of its deepest text at that time.
    const engine::Outcome end = evaluator.Evaluate(deepest, 0);
    EXPECT_EQ(end.error.value_or(""),
              first == 1 ? "" : "expressions wait on one another more than 64 deep");
    EXPECT_EQ(end.value.n[0], first == 1 ? 101 : 100);
  }
}

TEST_F(Expressions, TheHostsObjects) {
  comp.frameRateRatio = A_Ratio{30000, 1001};
  sim::Item& other = project.NewComp("Other", 0, 640, 480, {2, 1}, 5.0, 24.0, std::nullopt);
  sim::Layer& top = project.NewLayer(other, source, "Twin", 0.0);
  project.NewLayer(other, source, "Twin", 0.0);
  top.offset = 2;
  const std::vector<std::pair<std::string, double>> cases = {
      {"thisComp.frameDuration", 1001.0 / 30000},
      {"thisComp.width + thisComp.height / 1000 + thisComp.numLayers / 1e6", 200.100002},
      {"comp('Other').pixelAspect * comp('Other').duration", 10},
      {"comp('Other').layer('Twin').index", 1},
      {"comp('Other').layer(2).startTime + comp('Other').layer(1).startTime", 2},
      {"index * 100 + width / 100 + height / 1e4", 100 + 1 + 0.005},
      {"source.width + source.pixelAspect", 101},
      {"thisLayer.name.length + thisProperty.name.length", 5 + 7},
      {"time * 10", 15},
      {"thisComp.layer(1).transform.opacity.value", 100},
      {"effect(1)(1) * 10 + effect(2)(1)", 73},
      // A text's own function of a host name is the text's.
      {"function time() { return 7 } time()", 7},
  };
  sim::Layer& probeLayer = NewLayer("Probe");
  sim::Stream& probe = Ambient(probeLayer);
  // Effects are numbered from 1, in the order they are applied.
  project.ApplyEffect(probeLayer, "ADBE Gaussian Blur 2").params.at(0)->value.n[0] = 7;
  project.ApplyEffect(probeLayer, "ADBE Fill").params.at(0)->value.n[0] = 3;
  for (const auto& [text, expected] : cases) {
    probe.expression = text;
    engine::Evaluator evaluator(project);
    const engine::Outcome out = evaluator.Evaluate(probe, 1.5);
    ASSERT_FALSE(out.error) << text << ": " << *out.error;
    EXPECT_NEAR(out.value.n[0], expected, 1e-12) << text;
  }
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"thisComp.layer(9)", "out of range"},
           {"thisComp.layer('Nobody')", "no layer named"},
           {"comp('Nowhere')", "no composition named"},
           {"effect('Blur')(1)", "has no effect"}}) {
    probe.expression = text;
    const engine::Outcome out = engine::Evaluator(project).Evaluate(probe, 0);
    ASSERT_TRUE(out.error) << text;
    EXPECT_THAT(*out.error, HasSubstr(error)) << text;
  }
}

}  // namespace
}  // namespace chainrig
