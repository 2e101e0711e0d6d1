// A handle the effect passes back is looked up by its kind: a null one, one of another kind and
// one of a record of the wrong sort are each refused as the misuse they are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/suite_versions.h"
#include "host/suites.h"
#include "session_test_support.h"
#include "sim/host/handle_codec.h"

namespace chainrig {
namespace {

using simtest::Acquire;
using simtest::FakeSession;

// A handle carries its kind as well as an id. The cases separate the ways a lookup can fail: null,
// an id with no record, a valid id in a handle of another kind, and the right kind of handle on a
// record of the wrong sort.
TEST_F(FakeSession, HandlesOfTheWrongKindAreRefusedByName) {
  const auto& items = Acquire<AEGP_ItemSuite>(session, kItemSuiteVersion);
  const auto& comps = Acquire<AEGP_CompSuite>(session, kCompSuiteVersion);
  const auto& layers = Acquire<AEGP_LayerSuite>(session, kLayerSuiteVersion);
  const auto& project = Acquire<AEGP_ProjSuite>(session, kProjSuiteVersion);
  const sim::Project& p = session.HostProject();
  const sim::Item& main = *p.ProjectOrder()[1];
  const auto mainId = static_cast<uint64_t>(main.id);
  const auto layerUid = static_cast<uint64_t>(main.layers[0]->uid);
  const auto solidId = static_cast<uint64_t>(main.layers[0]->sourceId);
  AEGP_ItemType type{};
  double fps = 0;
  A_long index = 0;
  AEGP_ItemH root = nullptr;
  struct Case {
    std::function<A_Err()> call;
    const char* misuse;
  };
  const Case cases[] = {
      {[&] { return items.AEGP_GetItemType(nullptr, &type); }, "null item handle"},
      {[&] { return items.AEGP_GetItemType(sim::EncodeHandle<AEGP_ItemH>(999), &type); },
       "foreign item handle"},
      {[&] {
         // The id does belong to an item, since a composition is one; the refusal comes from the
         // kind encoded in the handle, which the cast leaves unchanged.
         return items.AEGP_GetItemType(
             reinterpret_cast<AEGP_ItemH>(sim::EncodeHandle<AEGP_CompH>(mainId)), &type);
       },
       "foreign item handle"},
      {[&] { return comps.AEGP_GetCompFramerate(nullptr, &fps); }, "null composition handle"},
      {[&] { return comps.AEGP_GetCompFramerate(sim::EncodeHandle<AEGP_CompH>(solidId), &fps); },
       "foreign composition handle"},
      {[&] {
         return layers.AEGP_GetLayerIndex(
             reinterpret_cast<AEGP_LayerH>(sim::EncodeHandle<AEGP_ItemH>(layerUid)), &index);
       },
       "foreign layer handle"},
      {[&] { return project.AEGP_GetProjectRootFolder(nullptr, &root); }, "null project handle"},
  };
  for (const Case& c : cases) {
    // Counting before the call shows that each bad handle is recorded exactly once. The ending
    // alone is compared, as the text before it varies with the call.
    const std::size_t before = session.Misuses().size();
    EXPECT_EQ(c.call(), PF_Err_INTERNAL_STRUCT_DAMAGED) << c.misuse;
    ASSERT_EQ(session.Misuses().size(), before + 1) << c.misuse;
    EXPECT_THAT(session.Misuses().back(), ::testing::EndsWith(c.misuse));
  }
  // The same ids in handles of their own kind are found.
  EXPECT_EQ(items.AEGP_GetItemType(sim::EncodeHandle<AEGP_ItemH>(mainId), &type), PF_Err_NONE);
  // mainId is good both as an item and as a composition, so the refusals above were due to the
  // handles and not to the ids.
  EXPECT_EQ(comps.AEGP_GetCompFramerate(sim::EncodeHandle<AEGP_CompH>(mainId), &fps), PF_Err_NONE);
  EXPECT_EQ(fps, 25);
  EXPECT_EQ(layers.AEGP_GetLayerIndex(sim::EncodeHandle<AEGP_LayerH>(layerUid), &index),
            PF_Err_NONE);
}

}  // namespace
}  // namespace chainrig
