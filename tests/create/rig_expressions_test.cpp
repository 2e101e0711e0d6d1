// The transform and material expressions of every segment layer, byte for byte, and the material
// switches copied as values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rig/geometry/transform_bodies.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// One Create on a three-key path yields two segment layers, and each expression on them is
// compared with text rebuilt from variable declarations and a body. Transform bodies come from the
// rig's own header, while the material bodies are spelled out here from the table of dump keys and
// control names. The shadow, light and reflection switches are set before the press and read back
// as plain values. A recursive count over the layer's streams then shows that no further
// expression was written.
struct Linked {
  const char* dumpKey;
  const char* control;
};

// The twelve numeric material options and the effect controls their expressions read.
constexpr Linked kLinked[] = {
    {"lightTransmission", "Light Transmission"},
    {"ambient", "Ambient"},
    {"diffuse", "Diffuse"},
    {"specularIntensity", "Specular Intensity"},
    {"specularShininess", "Specular Shininess"},
    {"metal", "Metal"},
    {"reflectionIntensity", "Reflection Intensity"},
    {"reflectionSharpness", "Reflection Sharpness"},
    {"reflectionRolloff", "Reflection Rolloff"},
    {"transparency", "Transparency"},
    {"transparencyRolloff", "Transparency Rolloff"},
    {"indexOfRefraction", "Index of Refraction"},
};

// For "Metal" the text reads the control "Metal" of the effect on the motion path layer. If that
// layer or effect cannot be found, the catch branch yields the stream's own value. Lines end in \n
// here, unlike the \r\n of the orientation body.
std::string LinkedBody(std::string_view control) {
  return "try {\n    thisComp.layer(motionPathLayerName).effect(effectName)(\"" +
         std::string(control) + "\");\n} catch (e) {\n    value;\n}";
}

// Counts the streams below the group at any depth, but not an expression on the group itself. A
// stream without children adds nothing more, which ends the recursion.
int CountExpressions(const sim::Stream& group) {
  int count = 0;
  for (const auto& child : group.children) {
    count += (child->expression ? 1 : 0) + CountExpressions(*child);
  }
  return count;
}

TEST_F(CreateTest, SegmentLayersCarryTheirExpressionsByteForByte) {
  // The first segment stands nearly upright.
  Open(PathScene({{0, 100, 500, 0}, {1, 100.5, 100, 0}, {2, 600, 100, 300}}));
  Choose("Casts Shadows", "Only");
  Choose("Accepts Shadows", "Off");
  SetFlag("Accepts Lights", false);
  Choose("Appears in Reflections", "Only");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);

  // Three keys make two segments. Each expression is given just the declarations its body needs,
  // in this order: position needs the segment count, scale also needs the names that lead to the
  // effect.
  const std::string numSegs = Var("numSegs", 2);
  const std::string layerName = VarText("motionPathLayerName", RigLayerName(kClock));
  const std::string effectName = VarText("effectName", "Chainrig");
  for (std::size_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    // Slots 1 to 3 hold the point layers, one for each key, so the segments start at 4.
    const sim::Layer& segment = RigLayer(4 + b);
    ASSERT_EQ(segment.name, "Segment " + std::to_string(b + 1));

    const auto& anchor = LayerStream(segment, "anchorPoint").expression;
    EXPECT_EQ(anchor, Composed("[0, height / 2, 0];"));
    EXPECT_EQ(LayerStream(segment, "position").expression,
              Composed({numSegs}, kSegmentPositionBody));
    EXPECT_EQ(LayerStream(segment, "scale").expression,
              Composed({numSegs, layerName, effectName}, kSegmentScaleBody));
    const auto& orientation = LayerStream(segment, "orientation").expression;
    EXPECT_EQ(orientation, Composed({numSegs}, kSegmentOrientationBody));
    // Both are dereferenced below, so a missing expression has to stop the test here.
    ASSERT_TRUE(anchor && orientation);
    // The body ends in one semicolon and the composed text in two. Checking the ending literally
    // keeps this from resting on the Composed helper alone.
    EXPECT_THAT(*anchor, EndsWith(";;"));
    EXPECT_THAT(*orientation, EndsWith("\r\n};;"));
    // The singular Euler branches only at a true singularity, so an upright segment keeps its
    // heading.
    EXPECT_THAT(*orientation, HasSubstr("if (((x * y * t) + (z * s)) > 0.9999999999) {\r\n"));
    EXPECT_THAT(*orientation, HasSubstr("} else if (((x * y * t) + (z * s)) < -0.9999999999) {"));
    // The first segment rises 400 while moving 0.5 sideways, so the sine of its slope is about
    // 0.9999992. A cutoff of 0.998 would treat it as singular; 0.9999999999 does not.
    EXPECT_THAT(*orientation, Not(HasSubstr("0.998")));

    for (const Linked& linked : kLinked) {
      EXPECT_EQ(LayerStream(segment, linked.dumpKey).expression,
                Composed({layerName, effectName}, LinkedBody(linked.control)))
          << linked.control;
    }
    // Off, On, Only become 0, 1, 2; Accepts Lights is copied as it is.
    EXPECT_EQ(LayerStream(segment, "castsShadows").value.n[0], 2.0);
    EXPECT_EQ(LayerStream(segment, "acceptsShadows").value.n[0], 0.0);
    EXPECT_EQ(LayerStream(segment, "acceptsLights").value.n[0], 0.0);
    EXPECT_EQ(LayerStream(segment, "appearsInReflections").value.n[0], 2.0);
    // Four transform expressions and twelve material ones. The exact total also proves that the
    // four switches carry none.
    EXPECT_EQ(CountExpressions(*segment.root), 4 + 12);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(CountExpressions(*RigLayer(1 + i).root), 0);
  }
}

}  // namespace
}  // namespace chainrig::testing
