// Create at scale: in projects of many items the effect walks every item to find its folder, one
// host call of the walk per item, however the folders nest; a long rig keeps one copy of each
// distinct expression text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

// That many folders, each in the root folder or inside the one before; the last is named last.
nlohmann::json ManyFolders(int count, bool nested, const std::string& last) {
  nlohmann::json folders = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    const std::string name = i == count ? last : "Folder " + std::to_string(i);
    nlohmann::json parent = nested && i > 1 ? nlohmann::json("Folder " + std::to_string(i - 1))
                                            : nlohmann::json(nullptr);
    folders.push_back({{"name", name}, {"parent", parent}});
  }
  return folders;
}

class ManyFoldersTest : public CreateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ManyFoldersTest, TheWalkReachesTheLastOfTwentyThousandFolders) {
  constexpr int kFolders = 20000;
  nlohmann::json scene = PathScene(kThreeKeys);
  scene["project"]["folders"] = ManyFolders(kFolders, GetParam(), "Chainrig");
  LoadScene(session, scene);
  Apply();
  const std::size_t from = session.CallLog().size();
  ASSERT_EQ(PressCreate(), PF_Err_NONE);

  const auto elements = ItemsNamed(project(), sim::ItemType::kFolder,
                                   "Chainrig Elements " + std::string(kClockStamp));
  ASSERT_EQ(elements.size(), 1u);
  const sim::Item& effectFolder = *project().FindItem(elements[0]->parentId);
  EXPECT_EQ(effectFolder.name, "Chainrig");
  // The root folder, then every listed folder up to the last: one step of the walk each.
  const auto& log = session.CallLog();
  EXPECT_EQ(std::count(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(),
                       "AEGP_GetNextProjItem"),
            kFolders);
}

INSTANTIATE_TEST_SUITE_P(Folders, ManyFoldersTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "Nested" : "Flat";
                         });

void CollectTexts(const sim::Stream& stream, std::vector<const sim::ExpressionText*>& out) {
  if (stream.expression) {
    out.push_back(&stream.expression);
  }
  for (const auto& child : stream.children) {
    CollectTexts(*child, out);
  }
}

TEST_F(CreateTest, EqualExpressionTextsOfARigAreOneCopy) {
  std::vector<PathKey> keys;
  for (int i = 0; i <= 60; ++i) {
    keys.push_back({i * 0.1, 100.0 + 10 * i, 500.0 - 3 * i, 2.0 * i});
  }
  Open(PathScene(keys));
  const std::size_t before = project().DistinctTexts();
  ASSERT_EQ(PressCreate(), PF_Err_NONE);

  std::vector<const sim::ExpressionText*> texts;
  for (const sim::Item* item : project().ProjectOrder()) {
    for (const auto& layer : item->layers) {
      CollectTexts(*layer->root, texts);
      for (const A_long uid : layer->effects) {
        for (const auto& param : project().FindEffect(uid)->params) CollectTexts(*param, texts);
      }
      for (const A_long uid : layer->masks) CollectTexts(*project().FindMask(uid)->path, texts);
    }
  }
  std::map<std::string, const sim::ExpressionText*> first;
  for (const sim::ExpressionText* text : texts) {
    const auto [kept, isNew] = first.emplace(**text, text);
    EXPECT_TRUE(isNew || text->SharesWith(*kept->second)) << **text;
  }
  EXPECT_GT(texts.size(), 10 * first.size()) << "a rig repeats its texts";
  EXPECT_EQ(project().DistinctTexts() - before, first.size());
}

}  // namespace
}  // namespace chainrig::testing
