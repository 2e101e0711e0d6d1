// Where the rig is filed, and a second Create on the same layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// These tests press Create on a three-key path and follow the resulting items up through their
// parent folders. The table varies the folders and the composition name that exist beforehand, to
// see when the effect folder is reused. The other two tests press twice on one layer, first with
// the clock standing still and then with it moved on. The clock decides both the stamp in the
// elements folder's name and the seed of the tag in the layer's name, so expected names are
// recomputed from it.
const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

// The stamp is used as it comes, so a line break at its end becomes part of the folder's name.
std::string ElementsName(std::string_view stamp) {
  return "Chainrig Elements " + std::string(stamp);
}

struct FolderCase {
  const char* label;
  nlohmann::json folders;  // the scene's project.folders
  const char* compName;
  // The test looks only at whether this is empty; the text itself is not compared.
  const char* reused;  // the listed folder that must become the effect folder; empty: a new one
};

void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.label;
}

class EffectFolder : public CreateTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(EffectFolder, OnlyAFolderNamedExactlyChainrigIsReused) {
  const FolderCase& c = GetParam();
  nlohmann::json scene = PathScene(kThreeKeys);
  scene["project"]["folders"] = c.folders;
  scene["project"]["comps"][0]["name"] = c.compName;
  LoadScene(session, scene);
  // Ids are noted before the press because a new folder and a reused one would have the same name.
  std::vector<A_long> before;
  for (const sim::Item* item : project().ProjectOrder()) {
    before.push_back(item->id);
  }
  Apply();
  ASSERT_EQ(PressCreate(), PF_Err_NONE);

  // The search starts at the new elements folder and climbs to its parent. That finds the folder
  // really used, even where another item is also called "Chainrig".
  const auto elements = ItemsNamed(project(), sim::ItemType::kFolder, ElementsName(kClockStamp));
  ASSERT_EQ(elements.size(), 1u);
  const sim::Item& effectFolder = *project().FindItem(elements[0]->parentId);
  EXPECT_EQ(effectFolder.name, "Chainrig");
  EXPECT_EQ(effectFolder.type, sim::ItemType::kFolder);
  const bool existed = std::find(before.begin(), before.end(), effectFolder.id) != before.end();
  EXPECT_EQ(existed, std::string(c.reused) != "");
  if (!existed) {
    // Only a new effect folder must lie in the root. A reused one stays where the user put it, as
    // in the row that has it inside "Shots".
    EXPECT_EQ(effectFolder.parentId, project().Root().id);
  }
}

using nlohmann::json;

// A match has to be a folder with exactly this name, at any of the depths listed. Different case,
// a trailing blank or a composition called "Chainrig" each lead to a new folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, EffectFolder,
    ::testing::Values(
        FolderCase{"NewProject", json::array(), "Main", ""},
        FolderCase{"InRoot", json::parse(R"([{"name": "Chainrig", "parent": null}])"), "Main",
                   "Chainrig"},
        FolderCase{"MovedIntoAnother", json::parse(R"([{"name": "Shots", "parent": null},
                                   {"name": "Chainrig", "parent": "Shots"}])"),
                   "Main", "Chainrig"},
        FolderCase{"LowerCase", json::parse(R"([{"name": "chainrig", "parent": null}])"), "Main",
                   ""},
        FolderCase{"TrailingBlank", json::parse(R"([{"name": "Chainrig ", "parent": null}])"),
                   "Main", ""},
        FolderCase{"CompositionOfThatName", json::array(), "Chainrig", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.label); });

TEST_F(CreateTest, TwoCreatesWithinOneSecondFileTwoFoldersOfOneName) {
  Open(PathScene(kThreeKeys));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(ItemsNamed(project(), sim::ItemType::kFolder, "Chainrig").size(), 1u);
  // Unlike the effect folder, an elements folder is not reused when its name is taken already:
  // each press files its own.
  EXPECT_EQ(ItemsNamed(project(), sim::ItemType::kFolder, ElementsName(kClockStamp)).size(), 2u);
  // The first tag of the second press names the motion path layer already, so it is drawn again.
  Draws draws(static_cast<std::uint32_t>(kClock));
  // Both names come from one generator, so this draw has to happen before the next line, which
  // expects the second tag.
  const std::string first = RigLayerName(draws);
  EXPECT_EQ(MotionPathLayer(project()).name, RigLayerName(draws));
  EXPECT_NE(MotionPathLayer(project()).name, first);
  // The motion path layer plus two rigs of three points and two segments each: 11 layers.
  EXPECT_EQ(RigComp(project()).layers.size(), 1u + 2 * 5);
}

TEST_F(CreateTest, SecondCreateBuildsASecondRigAboveTheFirst) {
  Open(PathScene(kThreeKeys, 1, 1));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  const std::string firstName = RigLayerName(kClock);
  EXPECT_EQ(MotionPathLayer(project()).name, firstName);
  // The layer names repeat in the second rig, so uids are what tells the old layers from the new.
  std::vector<A_long> firstUids;
  for (const auto& layer : RigComp(project()).layers) {
    firstUids.push_back(layer->uid);
  }

  constexpr std::int64_t kLater = kClock + 61;  // Tue Mar 05 14:08:10 2024
  // The new time holds until the end of the test, so it covers the second press. It changes both
  // the stamp and the seed of the tag.
  const ScopedEnvironment later(kClockVariable, std::to_string(kLater));
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  const std::string secondName = RigLayerName(kLater);
  ASSERT_NE(secondName, firstName);
  EXPECT_EQ(MotionPathLayer(project()).name, secondName);

  // Above 0, the motion path layer, the new rig (3 points, 2 segments), then the first rig's
  // five layers in their own order, then Below 0.
  const sim::Item& rigComp = RigComp(project());
  EXPECT_THAT(LayerNames(rigComp),
              ElementsAre("Above 0", secondName, "0", "1", "2", "Segment 1", "Segment 2", "0", "1",
                          "2", "Segment 1", "Segment 2", "Below 0"));
  std::vector<A_long> kept;
  // Indexes 2 to 6 are the new rig and are left out. The eight others must be the first press's
  // layers in unchanged order, not rebuilt copies.
  for (std::size_t i : {0, 1, 7, 8, 9, 10, 11, 12}) {
    kept.push_back(rigComp.layers[i]->uid);
  }
  EXPECT_THAT(kept, ElementsAreArray(firstUids));

  // One effect folder with two elements folders, each with its own Solids.
  const auto effectFolders = ItemsNamed(project(), sim::ItemType::kFolder, "Chainrig");
  ASSERT_EQ(effectFolders.size(), 1u);
  std::vector<std::string> filed;
  for (const A_long id : effectFolders[0]->children) {
    filed.push_back(project().FindItem(id)->name);
  }
  EXPECT_THAT(filed,
              ElementsAre(ElementsName(kClockStamp), ElementsName("Tue Mar 05 14:08:10 2024\n")));
  EXPECT_EQ(ItemsNamed(project(), sim::ItemType::kFolder, "Solids").size(), 2u);
  // The new rig's point layers are filed with the new rig.
  const sim::Item& newElements =
      *ItemsNamed(project(), sim::ItemType::kFolder, ElementsName("Tue Mar 05 14:08:10 2024\n"))
           .at(0);
  const sim::Item& pointSource = SourceOf(project(), *rigComp.layers[2]);
  // Two steps up: the source lies in a folder that itself lies in the new elements folder.
  EXPECT_EQ(project().FindItem(pointSource.parentId)->parentId, newElements.id);

  // The new rig's expressions name the layer by its new name.
  EXPECT_EQ(
      LayerStream(*rigComp.layers[5], "ambient").expression,
      Composed({VarText("motionPathLayerName", secondName), VarText("effectName", "Chainrig")},
               "try {\n    thisComp.layer(motionPathLayerName).effect(effectName)(\"Ambient\");"
               "\n} catch (e) {\n    value;\n}"));
  // One closed group for each press, so each rig can be undone by itself.
  EXPECT_EQ(project().UndoGroups().size(), 2u);
  for (const sim::UndoGroup& group : project().UndoGroups()) {
    EXPECT_EQ(group.name, "Chainrig");
    EXPECT_TRUE(group.closed);
  }
}

}  // namespace
}  // namespace chainrig::testing
