// The host calls of one small Create, in order, each with the suite and version it came through,
// written out step by step as the operations list them: swapping two steps, two releases or two
// suites fails it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

constexpr char kPFInterface[] = "AEGP PF Interface Suite:1";
constexpr char kUtility[] = "AEGP Utility Suite:7";
constexpr char kLayer[] = "AEGP Layer Suite:13";
constexpr char kComp[] = "AEGP Comp Suite:15";
constexpr char kItem[] = "AEGP Item Suite:13";
constexpr char kProj[] = "AEGP Proj Suite:9";
constexpr char kFootage[] = "AEGP Footage Suite:11";
constexpr char kStream[] = "AEGP Stream Suite:9";
constexpr char kDynamicStream[] = "AEGP Dynamic Stream Suite:5";
constexpr char kKeyframe[] = "AEGP Keyframe Suite:4";
constexpr char kEffect[] = "AEGP Effect Suite:2";
constexpr char kLayerMask[] = "AEGP Layer Mask Suite:5";
constexpr char kMaskOutline[] = "AEGP Mask Outline Suite:3";

// "CALL | SUITE:VERSION", one line per host call.
class Calls {
 public:
  Calls& Add(const std::string& call, const std::string& suite, int times = 1) {
    for (int i = 0; i < times; ++i) {
      lines_.push_back(call + " | " + suite);
    }
    return *this;
  }
  Calls& Acquire(const std::string& suite) { return Add("AcquireSuite", suite); }
  Calls& Release(const std::string& suite) { return Add("ReleaseSuite", suite); }
  // Obtain a layer stream, set a text on it, release it.
  Calls& LayerExpression() {
    return Add("AEGP_GetNewLayerStream", kStream)
        .Add("AEGP_SetExpression", kStream)
        .Add("AEGP_DisposeStream", kStream);
  }
  // Read a layer stream's value, change it, write it back, release value and stream.
  Calls& LayerValueRewrite() {
    return Add("AEGP_GetNewLayerStream", kStream)
        .Add("AEGP_GetNewStreamValue", kStream)
        .Add("AEGP_SetStreamValue", kStream)
        .Add("AEGP_DisposeStreamValue", kStream)
        .Add("AEGP_DisposeStream", kStream);
  }
  Calls& LayerValue() {
    return Add("AEGP_GetNewLayerStream", kStream)
        .Add("AEGP_SetStreamValue", kStream)
        .Add("AEGP_DisposeStream", kStream);
  }
  // One child of a property group looked at by match name, then released.
  Calls& Child(bool release = true) {
    Add("AEGP_GetNewStreamRefByIndex", kDynamicStream).Add("AEGP_GetMatchName", kDynamicStream);
    return release ? Add("AEGP_DisposeStream", kStream) : *this;
  }
  // One mask key: insert, read, (add vertices,) move the four vertices, store, release.
  Calls& MaskKey(bool addVertices) {
    Add("AEGP_InsertKeyframe", kKeyframe).Add("AEGP_GetNewStreamValue", kStream);
    if (addVertices) {
      Add("AEGP_CreateVertex", kMaskOutline, 4);
    }
    for (int vertex = 0; vertex < 4; ++vertex) {
      Add("AEGP_GetMaskOutlineVertexInfo", kMaskOutline)
          .Add("AEGP_SetMaskOutlineVertexInfo", kMaskOutline);
    }
    return Add("AEGP_SetKeyframeValue", kKeyframe).Add("AEGP_DisposeStreamValue", kStream);
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// 0-based position of the child with that match name among the group's children.
int ChildIndex(const sim::Stream& group, const std::string& matchName) {
  for (std::size_t i = 0; i < group.children.size(); ++i) {
    if (group.children[i]->matchName == matchName) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TEST_F(CreateTest, OneRevealSegmentWithCornerPinCallsTheHostInTheOrderOfItsSteps) {
  Open(PathScene({{0, 100, 500, 0}, {1, 600, 500, 0}}));
  Choose("Reveal Animation", "Linear");
  Choose("Corner Joint", "ADBE Corner Pin");
  const std::size_t itemsBefore = project().ProjectOrder().size();
  const std::size_t from = session.CallLog().size();
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);

  // Where the material walk finds Appears in Reflections on this host's layers.
  const sim::Layer& segment = RigLayer(3);
  const int groupAt = ChildIndex(*segment.root, "ADBE Material Options Group");
  ASSERT_GE(groupAt, 0);
  const int propertyAt = ChildIndex(*segment.root->children[static_cast<std::size_t>(groupAt)],
                                    "ADBE Appears in Reflections");
  ASSERT_GE(propertyAt, 0);
  std::size_t cornerPinAt = 0;
  while (project().Installed().at(cornerPinAt).matchName != "ADBE Corner Pin") {
    ++cornerPinAt;
  }

  Calls expected;
  // The visibility update of the press comes first and releases all it acquired.
  // Context and path: the four suites the path check uses, in the order of first use.
  expected.Acquire(kPFInterface).Acquire(kLayer).Acquire(kStream).Acquire(kKeyframe);
  expected.Add("AEGP_GetEffectLayer", kPFInterface)
      .Add("AEGP_GetLayerIndex", kLayer)
      .Add("AEGP_GetLayerParentComp", kLayer);
  expected.Add("AEGP_GetNewLayerStream", kStream)
      .Add("AEGP_GetStreamNumKFs", kKeyframe)   // the count check
      .Add("AEGP_GetStreamNumKFs", kKeyframe);  // the reading
  for (int key = 0; key < 2; ++key) {
    expected.Add("AEGP_GetKeyframeTime", kKeyframe)
        .Add("AEGP_GetNewKeyframeValue", kKeyframe)
        .Add("AEGP_DisposeStreamValue", kStream);
  }
  expected.Add("AEGP_DisposeStream", kStream);
  // The path is accepted: every other suite of the rig, before anything changes.
  expected.Acquire(kUtility)
      .Acquire(kProj)
      .Acquire(kItem)
      .Acquire(kComp)
      .Acquire(kFootage)
      .Acquire(kLayerMask)
      .Acquire(kMaskOutline)
      .Acquire(kDynamicStream)
      .Acquire(kEffect);
  // Reads before the undo group: the parent, the layer names the tag must avoid, and the
  // composition name the reveal will carry.
  expected.Add("AEGP_GetLayerParent", kLayer).Add("AEGP_GetCompNumLayers", kLayer);
  expected.Add("AEGP_GetCompLayerByIndex", kLayer).Add("AEGP_GetLayerName", kLayer);
  expected.Add("AEGP_GetItemFromComp", kComp).Add("AEGP_GetItemName", kItem);
  // Undo group, rename, hide.
  expected.Add("AEGP_StartUndoGroup", kUtility)
      .Add("AEGP_SetLayerName", kLayer)
      .Add("AEGP_SetLayerFlag", kLayer);
  // Folders: the search walks every item there was (root folder, composition, null source).
  expected.Add("AEGP_GetProjectByIndex", kProj).Add("AEGP_GetProjectRootFolder", kProj);
  for (std::size_t item = 0; item < itemsBefore; ++item) {
    expected.Add("AEGP_GetItemType", kItem)
        .Add("AEGP_GetItemName", kItem)
        .Add("AEGP_GetNextProjItem", kProj);
  }
  expected.Add("AEGP_CreateNewFolder", kItem, 3);
  // Path Precomp.
  expected.Add("AEGP_GetItemFromComp", kComp)
      .Add("AEGP_GetItemDuration", kItem)
      .Add("AEGP_GetItemPixelAspectRatio", kItem)
      .Add("AEGP_GetCompFramerate", kComp)
      .Add("AEGP_CreateComp", kComp);
  // Point layers.
  for (int point = 0; point < 2; ++point) {
    expected.Add("AEGP_CreateNullInComp", kComp)
        .Add("AEGP_GetLayerSourceItem", kLayer)
        .Add("AEGP_SetSolidDimensions", kFootage)
        .Add("AEGP_ReorderLayer", kLayer)
        .Add("AEGP_SetLayerFlag", kLayer)
        .Add("AEGP_GetLayerSourceItem", kLayer)
        .Add("AEGP_SetItemParentFolder", kItem)
        .LayerValueRewrite();
  }
  // Segment 1: solid, pixel aspect, filing (the first solid is not reordered).
  expected.Add("AEGP_CreateSolidInComp", kComp)
      .Add("AEGP_GetItemFromComp", kComp)
      .Add("AEGP_GetItemPixelAspectRatio", kItem)
      .Add("AEGP_GetLayerSourceItem", kLayer)
      .Add("AEGP_GetFootageInterpretation", kFootage)
      .Add("AEGP_SetFootageInterpretation", kFootage)
      .Add("AEGP_SetItemParentFolder", kItem);
  // Reveal: mask, its path, two keys, the name, the text; then path and mask released in turn.
  expected.Add("AEGP_CreateNewMask", kLayerMask)
      .Add("AEGP_GetNewMaskStream", kStream)
      .Add("AEGP_SetMaskIsRotoBezier", kLayerMask)
      .MaskKey(true)
      .MaskKey(false)
      .Add("AEGP_GetItemFromComp", kComp)
      .Add("AEGP_GetItemName", kItem)
      .Add("AEGP_SetExpression", kStream)
      .Add("AEGP_DisposeStream", kStream)
      .Add("AEGP_DisposeMask", kLayerMask);
  // Solid position, segment composition, the Path Precomp layer in it, framed as the last one.
  expected.LayerValueRewrite()
      .Add("AEGP_GetItemFromComp", kComp)
      .Add("AEGP_GetItemDuration", kItem)
      .Add("AEGP_GetItemPixelAspectRatio", kItem)
      .Add("AEGP_GetCompFramerate", kComp)
      .Add("AEGP_CreateComp", kComp)
      .Add("AEGP_AddLayer", kLayer)
      .Add("AEGP_SetLayerOffset", kLayer)
      .LayerExpression()
      .LayerExpression()
      .LayerExpression();
  // The segment layer in the rig composition.
  expected.Add("AEGP_GetItemFromComp", kComp)
      .Add("AEGP_AddLayer", kLayer)
      .Add("AEGP_SetLayerOffset", kLayer)
      .Add("AEGP_ReorderLayer", kLayer)
      .Add("AEGP_SetLayerTransferMode", kLayer)
      .Add("AEGP_SetLayerFlag", kLayer);
  // Material options in the table's order: Casts Shadows, Light Transmission, Accepts Shadows,
  // Accepts Lights, Appears in Reflections (found by match name), then eleven linked options.
  expected.LayerValue().LayerExpression().LayerValue().LayerValue();
  expected.Add("AEGP_GetNewStreamRefForLayer", kDynamicStream)
      .Add("AEGP_GetNumStreamsInGroup", kDynamicStream);
  for (int child = 0; child < groupAt; ++child) {
    expected.Child();
  }
  expected.Child(false).Add("AEGP_GetNumStreamsInGroup", kDynamicStream);
  for (int child = 0; child < propertyAt; ++child) {
    expected.Child();
  }
  expected.Child(false)
      .Add("AEGP_SetStreamValue", kStream)
      .Add("AEGP_DisposeStream", kStream)   // the property
      .Add("AEGP_DisposeStream", kStream)   // the group
      .Add("AEGP_DisposeStream", kStream);  // the root
  for (int linked = 0; linked < 11; ++linked) {
    expected.LayerExpression();
  }
  // Transform expressions: anchor point, position, scale, orientation.
  for (int transform = 0; transform < 4; ++transform) {
    expected.LayerExpression();
  }
  // Corner joint: find the effect, apply it; a single segment has no neighbour to join.
  expected.Add("AEGP_GetNumInstalledEffects", kEffect);
  for (std::size_t effect = 0; effect <= cornerPinAt; ++effect) {
    expected.Add("AEGP_GetNextInstalledEffect", kEffect).Add("AEGP_GetEffectMatchName", kEffect);
  }
  expected.Add("AEGP_ApplyEffect", kEffect).Add("AEGP_DisposeEffect", kEffect);
  expected.Add("AEGP_EndUndoGroup", kUtility);
  // Suites go back in the reverse order of their acquisition.
  for (const char* suite : {kEffect, kDynamicStream, kMaskOutline, kLayerMask, kFootage, kComp,
                            kItem, kProj, kUtility, kKeyframe, kStream, kLayer, kPFInterface}) {
    expected.Release(suite);
  }
  // The Create button is switched back on.
  expected.Acquire("PF Param Utils Suite:3")
      .Add("PF_UpdateParamUI", "PF Param Utils Suite:3")
      .Release("PF Param Utils Suite:3");

  std::vector<std::string> actual;
  for (std::size_t i = from; i < session.CallLog().size(); ++i) {
    actual.push_back(session.CallLog()[i] + " | " + session.CallSuites()[i]);
  }
  // The visibility update: everything up to its last release.
  std::size_t rigStart = 0;
  while (rigStart < actual.size() &&
         actual[rigStart] != "ReleaseSuite | " + std::string(kPFInterface)) {
    ++rigStart;
  }
  ASSERT_LT(rigStart, actual.size());
  actual.erase(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(rigStart) + 1);
  ASSERT_EQ(actual.size(), expected.Lines().size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i], expected.Lines()[i]) << "call " << i + 1 << " of the rig";
  }
}

}  // namespace
}  // namespace chainrig::testing
