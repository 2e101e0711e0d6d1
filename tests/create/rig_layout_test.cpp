// The rig one Create press leaves in the project: names, folders, sizes, positions, the layer
// stack and the framing of the strip, on a five-key path at Uprez Factor 2 and Width 50 in a
// composition of non-square pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/host/session_dump.h"
#include "sim/io/dump.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

// Segment lengths 300.25, 400.5, 233.25 and 300: exact in binary, 1234 in all.
const std::vector<PathKey> kFiveKeys = {{0, 100, 540, 0},
                                        {1, 400.25, 540, 0},
                                        {2, 400.25, 940.5, 0},
                                        {3, 400.25, 940.5, -233.25},
                                        {4, 700.25, 940.5, -233.25}};
// Kept unrounded because positions are sums of these lengths, while the widths below are rounded:
// the first segment takes 600.5 pixels of strip at factor 2, but its solid is 600 wide.
constexpr double kLengths[] = {300.25, 400.5, 233.25, 300.0};
// Each length rounded, halves upward, times 2.
constexpr A_long kSolidWidths[] = {600, 802, 466, 600};

// Compares the two parts as stored, without reducing them, so 25/1 would not pass for 25000/1000.
bool SameRatio(const A_Ratio& a, A_long num, A_u_long den) {
  return a.num == num && a.den == den;
}

// The parameter is the number of layers above the motion path layer, its index m.
class RigLayout : public CreateTest, public ::testing::WithParamInterface<int> {};

// Presses Create once and reads the result back from the project. From the top, the composition
// should hold m layers from the scene, the motion path layer at index m, five point layers from m
// + 1, four segment layers from m + 6, and the scene's one lower layer at m + 10. The index
// arithmetic below rests on that order, so the stack is compared first.
TEST_P(RigLayout, FiveKeysBuildTheWholeRigBelowTheMotionPathLayer) {
  const int m = GetParam();
  nlohmann::json scene = PathScene(kFiveKeys, m, 1);
  // Both values have to reappear in what Create makes: 0.9 as the ratio 9/10 on the precomp, the
  // solids and the segment compositions, and 12.5 as the duration of the compositions.
  scene["project"]["comps"][0]["pixelAspect"] = 0.9;
  scene["project"]["comps"][0]["duration"] = 12.5;
  Open(scene);
  Choose("Uprez Factor", "2");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "");
  ExpectNothingHeld(session);
  const nlohmann::ordered_json dump = sim::DumpSession(session);
  EXPECT_EQ(dump["leaks"], nlohmann::ordered_json::array());
  // Exactly one group, and a closed one, so the whole rig is undone in a single step. The
  // comparison is on serialized text, so the order of the fields counts too.
  EXPECT_EQ(dump["undoGroups"].dump(), R"([{"name":"Chainrig","closed":true}])");

  const std::string rigName = RigLayerName(kClock);
  std::vector<std::string> stack;
  for (int i = 0; i < m; ++i) {
    stack.push_back("Above " + std::to_string(i));
  }
  // This name sits at index m, where the motion path layer is found below: that layer itself
  // carries the rig's name after the press.
  stack.push_back(rigName);
  for (const char* name :
       {"0", "1", "2", "3", "4", "Segment 1", "Segment 2", "Segment 3", "Segment 4", "Below 0"}) {
    stack.push_back(name);
  }
  EXPECT_THAT(LayerNames(RigComp(project())), ElementsAreArray(stack));

  const sim::Layer& pathLayer = MotionPathLayer(project());
  EXPECT_EQ(project().LayerIndex(pathLayer), m);
  EXPECT_FALSE(pathLayer.videoActive);
  EXPECT_EQ(pathLayer.effects.size(), 1u);
  const sim::Stream& pathPosition = LayerStream(pathLayer, "position");
  // Stops the test on a wrong count, since the loop indexes the layer's keys by the original ones.
  // Create must leave times and values as they were.
  ASSERT_EQ(pathPosition.keys.size(), kFiveKeys.size());
  for (std::size_t i = 0; i < kFiveKeys.size(); ++i) {
    EXPECT_EQ(pathPosition.keys[i].time, kFiveKeys[i].time);
    EXPECT_EQ(Xyz(pathPosition.keys[i].value),
              (std::array{kFiveKeys[i].x, kFiveKeys[i].y, kFiveKeys[i].z}));
  }

  // Folders: Chainrig / Chainrig Elements <stamp> / Solids.
  const auto effectFolders = ItemsNamed(project(), sim::ItemType::kFolder, "Chainrig");
  ASSERT_EQ(effectFolders.size(), 1u);
  EXPECT_EQ(effectFolders[0]->parentId, project().Root().id);
  const auto elementsFolders = ItemsNamed(project(), sim::ItemType::kFolder,
                                          std::string("Chainrig Elements ") + kClockStamp);
  ASSERT_EQ(elementsFolders.size(), 1u);
  const sim::Item& elements = *elementsFolders[0];
  EXPECT_EQ(elements.parentId, effectFolders[0]->id);
  const auto solidsFolders = ItemsNamed(project(), sim::ItemType::kFolder, "Solids");
  ASSERT_EQ(solidsFolders.size(), 1u);
  const sim::Item& solids = *solidsFolders[0];
  EXPECT_EQ(solids.parentId, elements.id);
  std::vector<std::string> filed;
  for (const A_long id : elements.children) {
    filed.push_back(project().FindItem(id)->name);
  }
  // The segment names here are those of the compositions. The solids share these names but are
  // filed one folder deeper, so the lookups below also filter by item type.
  EXPECT_THAT(filed, UnorderedElementsAre("Solids", "Path Precomp", "Segment 1", "Segment 2",
                                          "Segment 3", "Segment 4"));
  // Five null sources, one for each key, and four solids, one for each segment.
  EXPECT_EQ(solids.children.size(), 9u);

  // The Path Precomp: path length 1234 times 2 by Width 50 times 2.
  const auto precomps = ItemsNamed(project(), sim::ItemType::kComp, "Path Precomp");
  ASSERT_EQ(precomps.size(), 1u);
  const sim::Item& precomp = *precomps[0];
  EXPECT_EQ(precomp.parentId, elements.id);
  // The rounded solid widths also add up to 2468 on this path: 600 + 802 + 466 + 600, the
  // roundings cancelling out.
  EXPECT_EQ(precomp.width, 2468);
  EXPECT_EQ(precomp.height, 100);
  EXPECT_TRUE(SameRatio(precomp.pixelAspect, 9, 10));
  EXPECT_EQ(precomp.duration, 12.5);
  ASSERT_TRUE(precomp.frameRateRatio.has_value());
  EXPECT_TRUE(SameRatio(*precomp.frameRateRatio, 25000, 1000));
  EXPECT_THAT(LayerNames(precomp), ElementsAre("Segment 1", "Segment 2", "Segment 3", "Segment 4"));

  for (std::size_t i = 0; i < kFiveKeys.size(); ++i) {
    SCOPED_TRACE("point layer " + std::to_string(i));
    // Skips the m upper layers and the motion path layer: with m = 2 the first point layer is at
    // index 5 - 2 = 3.
    const sim::Layer& point = RigLayer(m + 1 + i);
    EXPECT_TRUE(point.isNull);
    EXPECT_TRUE(point.is3D);
    const sim::Item& source = SourceOf(project(), point);
    EXPECT_EQ(source.type, sim::ItemType::kNullSource);
    // The null sources are expected at 50 by 50 even at factor 2, whereas the strip's height
    // doubles to 100.
    EXPECT_EQ(source.width, 50);
    EXPECT_EQ(source.height, 50);
    EXPECT_EQ(source.parentId, solids.id);
    const sim::Stream& position = LayerStream(point, "position");
    // A point layer stands still at its key's position, z included, instead of copying the
    // animation.
    EXPECT_TRUE(position.keys.empty());
    EXPECT_EQ(Xyz(position.value), (std::array{kFiveKeys[i].x, kFiveKeys[i].y, kFiveKeys[i].z}));
  }

  // Left edge of the current segment in the Path Precomp, in enlarged pixels: 0, 600.5, 1401.5,
  // then 1868.
  double strip = 0.0;
  for (std::size_t b = 0; b < 4; ++b) {
    const std::string name = "Segment " + std::to_string(b + 1);
    SCOPED_TRACE(name);
    const sim::Layer& solidLayer = *precomp.layers[b];
    const sim::Item& solid = SourceOf(project(), solidLayer);
    EXPECT_EQ(solid.type, sim::ItemType::kSolid);
    EXPECT_EQ(solid.name, name);
    EXPECT_EQ(solid.width, kSolidWidths[b]);
    EXPECT_EQ(solid.height, 100);
    EXPECT_EQ(solid.parentId, solids.id);
    EXPECT_TRUE(SameRatio(solid.pixelAspect, 9, 10));
    const auto solidAt = Xyz(LayerStream(solidLayer, "position").value);
    // The centre lies half the enlarged length past the left edge, and half of twice the length is
    // the length itself. For the second segment that is 600.5 + 400.5 = 1001.
    EXPECT_DOUBLE_EQ(solidAt[0], strip + kLengths[b]);
    EXPECT_DOUBLE_EQ(solidAt[1], 50.0);
    EXPECT_DOUBLE_EQ(solidAt[2], 0.0);

    const auto comps = ItemsNamed(project(), sim::ItemType::kComp, name);
    ASSERT_EQ(comps.size(), 1u);
    const sim::Item& comp = *comps[0];
    EXPECT_EQ(comp.parentId, elements.id);
    EXPECT_EQ(comp.width, kSolidWidths[b]);
    EXPECT_EQ(comp.height, 100);
    EXPECT_EQ(comp.duration, 12.5);
    EXPECT_TRUE(SameRatio(comp.pixelAspect, 9, 10));
    ASSERT_TRUE(comp.frameRateRatio.has_value());
    EXPECT_TRUE(SameRatio(*comp.frameRateRatio, 25000, 1000));
    ASSERT_EQ(comp.layers.size(), 1u);
    const sim::Layer& stripLayer = *comp.layers[0];
    // Each segment composition shows the one shared strip, so what tells them apart is the framing
    // checked next.
    EXPECT_EQ(stripLayer.sourceId, precomp.id);
    EXPECT_EQ(stripLayer.offset, 0.0);
    const sim::Stream& anchor = LayerStream(stripLayer, "anchorPoint");
    const sim::Stream& position = LayerStream(stripLayer, "position");
    const sim::Stream& scale = LayerStream(stripLayer, "scale");
    // The first three segments are framed by fixed numbers, the last one by expressions that
    // follow the sizes of the strip and of its composition.
    if (b < 3) {
      // Strip x = strip offset at the composition's left edge.
      const auto at = Xyz(position.value);
      // 1234 is half the strip's width, the position at which a strip anchored at its middle
      // starts at the left edge. Subtracting the offset moves it left: the second segment gets
      // 633.5 and the third -167.5.
      EXPECT_DOUBLE_EQ(at[0], 1234.0 - strip);
      EXPECT_DOUBLE_EQ(at[1], 50.0);
      EXPECT_DOUBLE_EQ(at[2], 0.0);
      EXPECT_FALSE(anchor.expression.has_value());
      EXPECT_FALSE(position.expression.has_value());
      EXPECT_FALSE(scale.expression.has_value());
    } else {
      // Anchor point and position together pin the strip's right end to the composition's right
      // edge. At 600 wide the left edge then shows strip x 2468 - 600 = 1868, the same offset the
      // running sum gives.
      EXPECT_EQ(anchor.expression, Composed("[source.width, thisComp.height / 2];"));
      EXPECT_EQ(position.expression, Composed("[thisComp.width, thisComp.height / 2];"));
      // Stretches the strip about that right end so that 600 of its pixels cover 601, one pixel
      // past the left edge, while value[1] leaves the vertical scale alone.
      EXPECT_EQ(scale.expression,
                Composed("[(100 * (thisComp.width + 1)) / thisComp.width, value[1]];"));
    }

    // Five point layers follow the motion path layer, hence m + 6 for the first segment.
    const sim::Layer& segment = RigLayer(m + 6 + b);
    EXPECT_EQ(segment.sourceId, comp.id);
    EXPECT_EQ(segment.offset, 0.0);
    EXPECT_EQ(segment.transfer.mode, 22);
    EXPECT_EQ(segment.transfer.flags, 2);
    EXPECT_EQ(segment.transfer.track_matte, 0);
    EXPECT_TRUE(segment.is3D);
    // Advances only after this segment's checks have used its left edge, and by the unrounded
    // length times the Uprez Factor of 2.
    strip += kLengths[b] * 2;
  }
}

// With 0 the motion path layer is topmost; with 2 an index counted from the top of the composition
// instead of from that layer would fail.
INSTANTIATE_TEST_SUITE_P(MotionPathIndex, RigLayout, ::testing::Values(0, 2));

struct FrameRate {
  double fps;
  // Counted over a fixed denominator of 1000.
  A_long numerator;
};

class FrameRateRatio : public CreateTest, public ::testing::WithParamInterface<FrameRate> {};

// Three keys give two segments, enough to check the rate on the precomp and on every segment
// composition of the path.
TEST_P(FrameRateRatio, PathPrecompAndSegmentCompsCountThousandths) {
  nlohmann::json scene = PathScene({{0, 0, 0, 0}, {1, 100, 0, 0}, {2, 100, 100, 0}});
  scene["project"]["comps"][0]["frameRate"] = GetParam().fps;
  Open(scene);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  for (const char* name : {"Path Precomp", "Segment 1", "Segment 2"}) {
    SCOPED_TRACE(name);
    const auto comps = ItemsNamed(project(), sim::ItemType::kComp, name);
    ASSERT_EQ(comps.size(), 1u);
    ASSERT_TRUE(comps[0]->frameRateRatio.has_value());
    // The decimal rate is taken literally: 23.976 must become 23976/1000, and the close fraction
    // 24000/1001 would fail.
    EXPECT_TRUE(SameRatio(*comps[0]->frameRateRatio, GetParam().numerator, 1000));
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateRatio,
                         ::testing::Values(FrameRate{23.976, 23976}, FrameRate{25, 25000},
                                           FrameRate{29.97, 29970}));

}  // namespace
}  // namespace chainrig::testing
