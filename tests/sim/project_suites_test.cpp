// The project suites, as the fake effect drives them, build the items, layers and streams it asks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_test_support.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(FakeSession, ProjectSuitesBuildWhatTheyAreAsked) {
  ASSERT_EQ(session.ChangeParam(fake::kBuild), PF_Err_NONE);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_THAT(session.Misuses(), IsEmpty());
  sim::Project& project = session.HostProject();
  // The whole build lies in one undo group, and the effect must have closed it.
  ASSERT_EQ(project.UndoGroups().size(), 1u);
  EXPECT_TRUE(project.UndoGroups()[0].closed);

  // Entry 0 is the item with the empty name, so Main is the second. The assertions on name and
  // layer count stop the test before the fixed positions below could read something else.
  sim::Item& main = *project.ProjectOrder()[1];
  ASSERT_EQ(main.name, "Main");
  ASSERT_EQ(main.layers.size(), 3u);
  const sim::Layer& path = *main.layers[1];
  EXPECT_EQ(path.name, "Fake [TAG1]");
  EXPECT_FALSE(path.videoActive);
  sim::Layer& point = *main.layers[2];
  EXPECT_TRUE(point.isNull);
  EXPECT_TRUE(point.is3D);
  EXPECT_EQ(point.duration, 4.0) << "a duration of 0 means the composition's";
  const auto& pos = project.LayerStream(point, AEGP_LayerStream_POSITION)->value.n;
  EXPECT_EQ(pos[2], 30);
  // The null has a source item of its own, found through its id; its width of 50 gives the corner
  // values expected of the pin below.
  EXPECT_EQ(project.FindItem(point.sourceId)->width, 50);

  const sim::Stream& materials = *point.root->children[2];
  // The group is picked by position, so its match name is checked before one of its children is
  // read by number.
  ASSERT_EQ(materials.matchName, "ADBE Material Options Group");
  EXPECT_EQ(materials.children[4]->value.n[0], 2) << "Appears in Reflections";

  ASSERT_EQ(point.effects.size(), 1u);
  const sim::Effect& pin = *project.FindEffect(point.effects[0]);
  EXPECT_EQ(pin.matchName, "CC Power Pin");
  // The stream holds an expression as well as a value; the dereference relies on the expression
  // having been set.
  EXPECT_EQ(*pin.params[1]->expression, "[1, 2];");
  EXPECT_EQ(pin.params[3]->value.n[0], 50) << "lower right defaults to the layer's corner";
  EXPECT_EQ(pin.params[3]->value.n[1], 50);
  EXPECT_NE(pin.params[4]->value.n[0], 0);

  // The folder holds the Strip comp and the null's source; the solid lives in the Strip comp.
  std::vector<std::string> order;
  // The names in project order show the nesting as well as the items, and they fix the position 5
  // used for Strip below.
  for (const sim::Item* item : project.ProjectOrder()) order.push_back(item->name);
  EXPECT_THAT(order, ElementsAre("", "Main", "Top", "Path", "Fake", "Strip", "0", "Segment 1"));
  const sim::Item& strip = *project.ProjectOrder()[5];
  EXPECT_EQ(strip.frameRateRatio->num, 29970);
  const sim::Layer& solid = *strip.layers[0];
  ASSERT_EQ(solid.masks.size(), 1u);
  const sim::Stream& outline = *project.FindMask(solid.masks[0])->path;
  ASSERT_EQ(outline.keys.size(), 2u);
  // The same vertex is at x 0 in the first key and at 300 in the second, so the outline widens
  // between the two keys.
  EXPECT_EQ(outline.keys[1].value.mask.vertices[2].x, 300);
  EXPECT_EQ(outline.keys[0].value.mask.vertices[2].x, 0);
  EXPECT_EQ(outline.keys[1].inInterp, AEGP_KeyInterp_BEZIER);
  EXPECT_EQ(*outline.expression, "valueAtTime(time);");
}

}  // namespace
}  // namespace chainrig
