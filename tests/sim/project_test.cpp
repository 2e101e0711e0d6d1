/*
 * Exercises the simulated project model: the item tree and its depth-first order, item ids, size
 * and time limits, layer stacking, keyed streams and installed effects. Tests that need a project
 * build their own, so no state passes from one to another. Changes go through the project's
 * methods, which hand back references to the new items, layers or effects, and later checks read
 * those same objects after further changes. A refused change is expected to throw
 * sim::ProjectError.
 */
#include "sim/model/project.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "sim/model/installed_effects.h"

namespace chainrig {
namespace {

using ::testing::ElementsAre;

// The root comes first in the order and has an empty name, so expected lists begin with "".
std::vector<std::string> Names(const sim::Project& project) {
  std::vector<std::string> names;
  for (const sim::Item* item : project.ProjectOrder()) names.push_back(item->name);
  return names;
}

// Parent id 0 files the comp under the root, although the root's own id is 1. The 10.0 is the
// duration in seconds and the 25.0 the frame rate.
sim::Item& Comp(sim::Project& p, const char* name, A_long w = 100, A_long h = 50) {
  return p.NewComp(name, 0, w, h, {1, 1}, 10.0, 25.0, std::nullopt);
}

TEST(Project, WalksDepthFirstFromTheRootInFilingOrder) {
  sim::Project p;
  EXPECT_EQ(p.Root().id, 1);
  EXPECT_EQ(p.Root().name, "");
  sim::Item& a = p.NewFolder("A", 0);
  sim::Item& comp = Comp(p, "C");
  sim::Item& b = p.NewFolder("B", a.id);
  sim::Item& solid = p.NewSolid("S", b.id, 10, 10, {1, 1, 1, 1}, {1, 1});
  EXPECT_THAT(Names(p), ElementsAre("", "A", "B", "S", "C"));
  // S leaves B and is filed last under the root, so it lands behind C.
  p.MoveItem(solid, p.Root());
  EXPECT_THAT(Names(p), ElementsAre("", "A", "B", "C", "S"));
  // The flat order stays the same here although the tree changes: C is now inside B, and the root
  // holds A and S.
  p.MoveItem(comp, b);
  EXPECT_THAT(Names(p), ElementsAre("", "A", "B", "C", "S"));
  // A is already under the root, yet moving it there again still files it last, behind S, and B
  // and C travel with it.
  p.MoveItem(a, p.Root());
  EXPECT_THAT(Names(p), ElementsAre("", "S", "A", "B", "C")) << "moved items go last";
  // A folder put into itself or its own descendant would be cut off from the root in a loop. The
  // root has no place to move to, and a comp cannot hold items.
  EXPECT_THROW(p.MoveItem(a, a), sim::ProjectError);
  EXPECT_THROW(p.MoveItem(a, b), sim::ProjectError) << "into its own child";
  EXPECT_THROW(p.MoveItem(p.Root(), a), sim::ProjectError);
  EXPECT_THROW(p.MoveItem(a, comp), sim::ProjectError);
  EXPECT_THROW(p.NewFolder("X", comp.id), sim::ProjectError);
}

// The order as the host defines it, walked recursively here on small projects only.
void DepthFirst(const sim::Project& p, const sim::Item& item, std::vector<const sim::Item*>& out) {
  out.push_back(&item);
  for (const A_long child : item.children) DepthFirst(p, *p.FindItem(child), out);
}

TEST(Project, EachStepOfTheWalkGoesToTheNextItemOfTheOrderAfterAnyMoves) {
  // The fixed seed gives the same draws on each run, so an item number in a failure message can be
  // reproduced.
  std::mt19937 draws(11);
  sim::Project p;
  // The root is a possible parent from the first draw, but it is kept out of items because it
  // cannot be moved. Both lists keep pointers while more items are made, so items must not change
  // address.
  std::vector<sim::Item*> folders = {&p.Root()};
  std::vector<sim::Item*> items;
  for (int i = 0; i < 300; ++i) {
    // This refers to the item and not to the vector's slot, so it stays valid when push_back below
    // makes folders grow.
    sim::Item& parent = *folders[draws() % folders.size()];
    if (draws() % 3 == 0) {
      items.push_back(&p.NewSolid("S" + std::to_string(i), parent.id, 1, 1, {1, 1, 1, 1}, {1, 1}));
    } else {
      folders.push_back(&p.NewFolder("F" + std::to_string(i), parent.id));
      items.push_back(folders.back());
    }
    // Moves happen after items 4, 9, 14 and so on; by then items holds at least five entries to
    // draw from.
    if (i % 5 == 4) {
      sim::Item& moved = *items[draws() % items.size()];
      sim::Item& into = *folders[draws() % folders.size()];
      try {
        p.MoveItem(moved, into);
      } catch (const sim::ProjectError&) {
        // into itself or one of its own folders
      }
    }
    // The comparison also runs after a refused move, so a throw must leave the child lists and the
    // walk in agreement.
    std::vector<const sim::Item*> expected;
    DepthFirst(p, p.Root(), expected);
    // The const form of ProjectOrder gives pointers to const items, the same type as in expected.
    ASSERT_EQ(std::as_const(p).ProjectOrder(), expected) << "after item " << i;
    // The root is expected[0], so the steps are compared from index 1 on. After the last item the
    // walk must give null.
    const sim::Item* at = &p.Root();
    for (std::size_t k = 1; k < expected.size(); ++k) {
      at = p.NextInOrder(*at);
      ASSERT_EQ(at, expected[k]) << "step " << k << " after item " << i;
    }
    ASSERT_EQ(p.NextInOrder(*at), nullptr);
  }
}

TEST(Project, WalksTwentyThousandNestedFolders) {
  sim::Project p;
  A_long parent = 0;
  // Each new folder becomes the parent of the next, starting under the root. At this depth a walk
  // that called itself once per level could run out of stack.
  for (int i = 0; i < 20000; ++i) parent = p.NewFolder("F" + std::to_string(i), parent).id;
  sim::Item& comp = Comp(p, "After");
  const std::vector<const sim::Item*> order = std::as_const(p).ProjectOrder();
  // The root, 20000 folders and the comp make 20002. With the root at index 0, folder Fn stands at
  // n + 1, so F19999 is at 20000.
  ASSERT_EQ(order.size(), 20002u);
  EXPECT_EQ(order[20000]->name, "F19999");
  EXPECT_EQ(order[20001], &comp) << "after the deepest folder, back up to the root's next item";
  EXPECT_EQ(p.NextInOrder(comp), nullptr);
}

TEST(Project, ItemsWithoutLayersHoldNoStorageForThem) {
  sim::Project p;
  sim::Item& folder = p.NewFolder("F", 0);
  // Reading through a const reference uses the const accessors, which must behave like those of an
  // empty vector, down to at() throwing.
  const sim::Item& constFolder = folder;
  EXPECT_TRUE(constFolder.layers.empty());
  EXPECT_EQ(constFolder.layers.begin(), constFolder.layers.end());
  EXPECT_THROW(constFolder.layers.at(0), std::out_of_range);
  sim::Item& comp = Comp(p, "C");
  sim::Item& solid = p.NewSolid("S", 0, 10, 10, {1, 1, 1, 1}, {1, 1});
  // The reference to the first layer is used after a second is added, which works because the list
  // holds pointers to layers and not the layers themselves.
  sim::Layer& first = p.NewLayer(comp, solid, "First", 0);
  sim::Layer& second = p.NewLayer(comp, solid, "Second", 0);
  ASSERT_EQ(comp.layers.size(), 2u);
  EXPECT_EQ(comp.layers[0].get(), &second);
  EXPECT_EQ(std::as_const(comp).layers.at(1).get(), &first);
}

// The instance's controls, a corner pin's corners and a dump's parameters are all named this way.
TEST(ParamMatchName, IsTheEffectsMatchNameAndTheIndexInFourDigitsAtLeast) {
  // Four digits is a minimum width: 1 becomes 0001 and 29 becomes 0029, while 12345 keeps its five
  // digits uncut.
  EXPECT_EQ(sim::ParamMatchName("KF Chainrig", 1), "KF Chainrig-0001");
  EXPECT_EQ(sim::ParamMatchName("ADBE Corner Pin", 29), "ADBE Corner Pin-0029");
  EXPECT_EQ(sim::ParamMatchName("CC Power Pin", 12345), "CC Power Pin-12345");
}

TEST(SharedName, EqualTextsAreOneCopyAndReadAsTheText) {
  const sim::SharedName a("ADBE Position"), b(std::string("ADBE Position")), c("Other");
  // Comparing addresses shows that the text is shared, whether it came from a literal or a
  // std::string; comparing the texts would also pass with two copies.
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_NE(&a.str(), &c.str());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a == "ADBE Position");
  EXPECT_TRUE(a == std::string("ADBE Position"));
  EXPECT_TRUE(a == std::string_view("ADBE Position"));
  EXPECT_EQ("stream " + a + "!", "stream ADBE Position!");
  EXPECT_TRUE(sim::SharedName().empty());
  EXPECT_EQ(&sim::SharedName().str(), &sim::SharedName("").str());
  const std::string& text = a;
  EXPECT_EQ(text.size(), a.size());
}

TEST(Project, AChosenItemIdHoldsForOneItemAndLaterOnesGoAboveIt) {
  sim::Project p;
  // The chosen id goes to the next item made and is then used up. Numbering continues above the
  // highest id so far: 40 is followed by 41, and after the low 7 comes 42, not 8.
  p.UseItemId(40);
  EXPECT_EQ(p.NewFolder("Chosen", 0).id, 40);
  EXPECT_EQ(p.NewFolder("Next", 0).id, 41);
  p.UseItemId(7);
  EXPECT_EQ(Comp(p, "Low").id, 7);
  EXPECT_EQ(p.NewFolder("After", 0).id, 42);
  // Id 40 is taken, 0 already stands for the root as a parent argument, and INT_MAX would leave no
  // larger id for later items.
  EXPECT_THROW(p.UseItemId(40), sim::ProjectError);
  EXPECT_THROW(p.UseItemId(0), sim::ProjectError);
  EXPECT_THROW(p.UseItemId(INT_MAX), sim::ProjectError);
}

TEST(Project, RefusesSizesOutsideTheHostsLimits) {
  sim::Project p;
  // The limits are tested one step outside: 0 and 30001 are refused on either side, while 30000
  // and 1 are taken below.
  for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {30001, 10}, {10, 30001}, {-5, 10}}) {
    try {
      Comp(p, "bad", w, h);
      ADD_FAILURE() << w << " by " << h << " accepted";
    } catch (const sim::ProjectError& e) {
      // The exception carries a host error code, which must not be the one that means success.
      EXPECT_NE(e.code(), PF_Err_NONE);
    }
    EXPECT_THROW(p.NewSolid("bad", 0, w, h, {1, 1, 1, 1}, {1, 1}), sim::ProjectError);
  }
  sim::Item& solid = p.NewSolid("ok", 0, 30000, 1, {1, 1, 1, 1}, {1, 1});
  EXPECT_THROW(p.ResizeSolid(solid, 30001, 5), sim::ProjectError);
  p.ResizeSolid(solid, 1, 30000);
  EXPECT_EQ(solid.height, 30000);
  EXPECT_THROW(p.NewComp("no time", 0, 10, 10, {1, 1}, 0.0, 25.0, std::nullopt), sim::ProjectError);
}

TEST(Project, NewLayersGoOnTopAndReorderLeavesTheLayerAtTheIndex) {
  sim::Project p;
  sim::Item& comp = Comp(p, "Main");
  sim::Item& src = p.NewSolid("s", 0, 10, 10, {1, 1, 1, 1}, {1, 1});
  // Each new layer goes to index 0 and pushes the others down, so making c, b, a leaves a at 0, b
  // at 1 and c at 2.
  sim::Layer& c = p.NewLayer(comp, src, "c", 0.0);
  sim::Layer& b = p.NewLayer(comp, src, "b", 0.0);
  sim::Layer& a = p.NewLayer(comp, src, "a", 3.0);
  EXPECT_EQ(p.LayerIndex(a), 0);
  EXPECT_EQ(p.LayerIndex(c), 2);
  // A layer made with length 0.0 takes the comp's 10 seconds, while a positive length is kept.
  EXPECT_EQ(b.duration, 10.0);
  EXPECT_EQ(a.duration, 3.0);
  // Taking a out of a, b, c and putting it at 2 gives b, c, a. With three layers, index 3 is one
  // past the end.
  p.ReorderLayer(a, 2);
  EXPECT_EQ(p.LayerIndex(a), 2);
  EXPECT_EQ(p.LayerIndex(b), 0);
  try {
    p.ReorderLayer(a, 3);
    ADD_FAILURE();
  } catch (const sim::ProjectError& e) {
    EXPECT_EQ(e.code(), PF_Err_INVALID_INDEX);
  }
  EXPECT_THROW(p.NewLayer(comp, comp, "self", 0.0), sim::ProjectError);
  sim::Item& outer = Comp(p, "Outer");
  p.NewLayer(outer, comp, "nested", 0.0);
  // Outer already shows comp, so placing Outer inside comp would make the two contain each other.
  EXPECT_THROW(p.NewLayer(comp, outer, "cycle", 0.0), sim::ProjectError);
}

TEST(Project, LayersHoldTheTransformAndMaterialStreams) {
  sim::Project p;
  sim::Item& comp = Comp(p, "Main", 200, 100);
  sim::Layer& layer = p.NewLayer(comp, p.NewSolid("s", 0, 40, 20, {1, 1, 1, 1}, {1, 1}), "s", 0);
  std::vector<std::string> keys;
  // The stream tree is read two levels deep, groups first and then their streams, so the expected
  // list fixes the order of both.
  for (const auto& group : layer.root->children) {
    for (const auto& s : group->children) keys.push_back(s->dumpKey);
  }
  EXPECT_THAT(
      keys, ElementsAre("anchorPoint", "position", "scale", "orientation", "rotationX", "rotationY",
                        "rotationZ", "opacity", "castsShadows", "lightTransmission",
                        "acceptsShadows", "acceptsLights", "appearsInReflections", "ambient",
                        "diffuse", "specularIntensity", "specularShininess", "metal",
                        "reflectionIntensity", "reflectionSharpness", "reflectionRolloff",
                        "transparency", "transparencyRolloff", "indexOfRefraction"));
  EXPECT_EQ(p.LayerStream(layer, AEGP_LayerStream_ROTATION)->matchName, "ADBE Rotate Z");
  // A new layer is centred: position is half the 200 by 100 comp, so x is 100, and the anchor
  // point is half the 40 by 20 solid, so y is 10.
  EXPECT_EQ(p.LayerStream(layer, AEGP_LayerStream_POSITION)->value.n[0], 100);
  EXPECT_EQ(p.LayerStream(layer, AEGP_LayerStream_ANCHORPOINT)->value.n[1], 10);
  EXPECT_EQ(p.LayerStream(layer, AEGP_LayerStream_SCALE)->value.n[2], 100);
  // A number with no stream behind it gives null instead of an exception.
  EXPECT_EQ(p.LayerStream(layer, 99), nullptr);
  EXPECT_EQ(p.LayerStream(layer, 5), nullptr);
  EXPECT_EQ(p.LayerStream(layer, -1), nullptr);
}

TEST(Project, NewKeysTakeTheValueAtTheirTime) {
  sim::Stream s;
  s.kind = sim::ValueKind::kThreeD;
  s.value.n = {5, 5, 5, 0};
  // With no keys yet, the new key takes the stream's static value 5. InsertKey returns the key's
  // index in time order.
  EXPECT_EQ(s.InsertKey(1.0), 0);
  EXPECT_EQ(s.keys[0].value.n[0], 5);
  s.keys[0].value.n[0] = 0;
  EXPECT_EQ(s.InsertKey(3.0), 1);
  s.keys[1].value.n[0] = 20;
  // Time 2.0 lies halfway between the keys at 1.0 with 0 and at 3.0 with 20, so the key gets 10
  // and pushes the later one to index 2.
  EXPECT_EQ(s.InsertKey(2.0), 1);
  EXPECT_EQ(s.keys[1].value.n[0], 10);
  EXPECT_EQ(s.keys[1].inInterp, AEGP_KeyInterp_LINEAR);
  EXPECT_EQ(s.InsertKey(2.0), 1) << "a key at the same time is that key";
  s.keys[0].outInterp = AEGP_KeyInterp_HOLD;
  // Between the keys at 1.0 and 2.0 a linear blend would give 5, but the hold keeps the 0. Past
  // the last key its value stays.
  EXPECT_EQ(s.ValueAt(1.5).n[0], 0);
  EXPECT_EQ(s.ValueAt(9.0).n[0], 20);
}

TEST(Project, TimesAndRatiosKeepTheirValueExactly) {
  // The scale is a power of ten and the fraction is not reduced: 0.5 is 5/10, and 1.001 needs
  // 1001/1000.
  const std::vector<std::pair<double, A_Time>> times = {
      {2.0, {2, 1}}, {0.5, {5, 10}}, {1.001, {1001, 1000}}, {-0.25, {-25, 100}}};
  for (const auto& [seconds, time] : times) {
    const A_Time t = sim::ToTime(seconds);
    EXPECT_EQ(t.value, time.value) << seconds;
    EXPECT_EQ(t.scale, time.scale) << seconds;
    EXPECT_EQ(sim::Seconds(t), seconds);
  }
  EXPECT_THROW(sim::Seconds({1, 0}), sim::ProjectError);
  EXPECT_EQ(sim::ToRatio(0.9).num, 9);
  EXPECT_EQ(sim::ToRatio(0.9).den, 10u);
  EXPECT_EQ(sim::RatioValue(sim::ToRatio(1.0)), 1.0);
}

TEST(Project, TimesAndRatiosTheHostCannotHoldAreRefused) {
  EXPECT_EQ(sim::ToTime(2147483647.0).value, 2147483647);
  EXPECT_EQ(sim::ToTime(-2147483647.0).value, -2147483647);
  // The value -2147483648 would fit a signed 32-bit integer but is refused, so the range is the
  // same on both sides of zero. NaN needs its own case because its ordered comparisons are false.
  for (const double seconds : {2147483648.0, -2147483648.0, 1e308, std::nan("")}) {
    EXPECT_THROW(sim::ToTime(seconds), sim::ProjectError) << seconds;
  }
  EXPECT_EQ(sim::ToRatio(10000.0).num, 10000);
  EXPECT_EQ(sim::ToRatio(0.0001).den, 10000u);
  for (const double value : {0.0, 0.00001, 10000.5, 1e308, -1.0}) {
    EXPECT_THROW(sim::ToRatio(value), sim::ProjectError) << value;
  }
  sim::Project p;
  EXPECT_THROW(p.NewComp("slow", 0, 10, 10, {1, 1}, 10.0, 0.5, std::nullopt), sim::ProjectError);
  EXPECT_THROW(p.NewComp("long", 0, 10, 10, {1, 1}, 3e9, 25.0, std::nullopt), sim::ProjectError);
  EXPECT_NO_THROW(p.NewComp("edge", 0, 10, 10, {1, 1}, 2147483647.0, 999.0, std::nullopt));
}

TEST(Project, InstalledEffectsKeepTheRequestedOrderAmongOthers) {
  sim::Project p;
  p.SetInstalledEffects({"CC Power Pin", "ADBE Corner Pin"});
  std::vector<std::string> names;
  for (const auto& e : p.Installed()) names.push_back(e.matchName);
  // The two requested effects keep their given order but sit among others that are installed
  // without being asked for.
  EXPECT_THAT(names, ElementsAre("ADBE Gaussian Blur 2", "ADBE Fill", "CC Power Pin",
                                 "ADBE Corner Pin", "ADBE Tint", "KF Chainrig"));
  EXPECT_THROW(p.SetInstalledEffects({"ADBE Nothing"}), sim::ProjectError);

  p.SetInstalledEffects({});
  sim::Item& comp = Comp(p, "Main");
  sim::Layer& layer = p.NewLayer(comp, p.NewSolid("s", 0, 40, 20, {1, 1, 1, 1}, {1, 1}), "s", 0);
  EXPECT_THROW(p.ApplyEffect(layer, "CC Power Pin"), sim::ProjectError);
  p.SetInstalledEffects({"ADBE Corner Pin"});
  const sim::Effect& pin = p.ApplyEffect(layer, "ADBE Corner Pin");
  ASSERT_EQ(pin.params.size(), 5u);
  // The corners go left to right, top row first, in the layer's own pixels, so the 40 by 20 solid
  // gives x of 0 or 40 and y of 0 or 20.
  const std::vector<std::pair<double, double>> corners = {{0, 0}, {40, 0}, {0, 20}, {40, 20}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pin.params[i]->kind, sim::ValueKind::kTwoD);
    EXPECT_EQ(pin.params[i]->value.n[0], corners[i].first);
    EXPECT_EQ(pin.params[i]->value.n[1], corners[i].second);
  }
  EXPECT_EQ(pin.params[4]->kind, sim::ValueKind::kOneD);
}

}  // namespace
}  // namespace chainrig
