// The controls the effect registers, their values as set by a test or a scene, and the changes
// delivered for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "session_test_support.h"
#include "sim/host/control_kinds.h"
#include "sim/host/scene_controls.h"
#include "sim/io/document_error.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::ElementsAre;

// The registered list starts at the control with index 1, so a control's entry is at its index
// minus one. Index 0 is the effect's input layer, which is not in the list but is counted in
// num_params; hence kCount entries and kCount + 1 parameters.
TEST_F(FakeSession, RegisteredControlsKeepTheirTextsAndValuesAreChecked) {
  const auto& params = session.RegisteredParams();
  ASSERT_EQ(params.size(), static_cast<std::size_t>(fake::kCount));
  // The separator "(-" takes a number of its own: Single is 1, Gradient 2, the separator 3 and
  // Palette 4. That is why 3 is refused below and choosing "Palette" gives 4.
  EXPECT_STREQ(params[fake::kTheme - 1].u.pd.namesptr, "Single|Gradient|(-|Palette");
  EXPECT_STREQ(params[fake::kBuild - 1].u.button_d.namesptr, "Build");
  ASSERT_NE(session.RegisteredUI(), nullptr);
  EXPECT_EQ(session.RegisteredUI()->events, PF_CustomEFlag_EFFECT);
  EXPECT_EQ(session.OutData().num_params, fake::kCount + 1);
  EXPECT_EQ(session.ParamIndex("Amount"), fake::kAmount);

  EXPECT_THROW(session.SetParamValue(fake::kWidth, 3001), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, 50.5), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, true), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kTheme, 3), std::invalid_argument);
  EXPECT_THROW(session.SetPopupItem(fake::kTheme, "(-"), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kAmount, 100.5), std::invalid_argument);
  EXPECT_THAT([&] { session.SetParamValue(fake::kLeak, 2); },
              ::testing::ThrowsMessage<std::invalid_argument>(
                  ::testing::HasSubstr("a checkbox takes 0 or 1")));
  EXPECT_THROW(session.SetParamValue(fake::kCount + 1, 1), std::invalid_argument);
  // The three refused sets of Width above must leave its value as it was.
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 50);

  session.SetPopupItem(fake::kTheme, "Palette");
  // PF_Pixel lists alpha first, then red, green and blue, so the 3 is blue.
  session.SetParamValue(fake::kTint, PF_Pixel{255, 1, 2, 3});
  session.SetParamValue(fake::kAmount, 12.5);
  EXPECT_EQ(session.Param(fake::kTheme).u.pd.value, 4);
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.blue, 3);
  EXPECT_EQ(session.Param(fake::kAmount).u.fs_d.value, 12.5);
}

TEST_F(FakeSession, ChangedValuesReachTheCommandAndTheProject) {
  session.SetParamValue(fake::kWidth, 150);
  // Setting a value does not by itself run the effect; ChangeParam delivers the change, and the
  // message and the hidden state are looked at after it.
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "Width 150");
  const sim::Effect& instance = session.HostProject().Instance();
  // The reference is kept over both changes: Width 150 hides Tint, and Width 20 must show it again
  // on the same instance.
  EXPECT_TRUE(instance.params[fake::kTint - 1]->hidden);
  session.SetParamValue(fake::kWidth, 20);
  session.ChangeParam(fake::kWidth);
  EXPECT_FALSE(instance.params[fake::kTint - 1]->hidden);
}

TEST_F(FakeSession, ControlsFromASceneBecomeOneChangeEachInIndexOrder) {
  // The names are given out of index order, and the changes must come back as Width, Theme, Tint.
  // Amount has a value here too, yet it is not among the changes reported.
  const auto values = sim::ResolveControls(
      nlohmann::json::parse(R"({"Amount": 100, "Tint": [1, 2, 3], "Width": 70, "Theme": 1})"),
      "controls", session.RegisteredParams());
  EXPECT_THAT(sim::ApplyControls(session, values),
              ElementsAre(fake::kWidth, fake::kTheme, fake::kTint));
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 70);
  // The scene gave three channels, so alpha is filled in as 255, fully opaque.
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.alpha, 255);
  EXPECT_EQ(sim::ButtonIndex(session.RegisteredParams(), "Build"), fake::kBuild);
}

// A value the host refuses is refused in the same words whether a scene gives it or it is set on
// the instance: both take the check of the control's kind.
TEST_F(FakeSession, AScenesValuesAndSetValuesAreRefusedInTheSameWords) {
  using Set = std::function<void(sim::Session&)>;
  // One value written twice, as a scene's JSON and as a call on the session. The refusal leaves
  // out the control's name, because the two sides put different prefixes before it.
  struct Case {
    const char* control;
    const char* sceneValue;  // JSON
    Set set;
    const char* refusal;  // empty: taken
  };
  // The range is checked before wholeness: 3000.5 fails both and is told as outside 1 to 3000,
  // while 2.5 lies in range and is told as not whole. A disabled control refuses a change but
  // takes the value it already has, so Shade takes [10, 20, 30] and refuses [10, 20, 31].
  const std::vector<Case> cases = {
      {"Width", "5000", [](auto& s) { s.SetParamValue(fake::kWidth, 5000); },
       "5000 is outside 1 to 3000"},
      {"Width", "2.5", [](auto& s) { s.SetParamValue(fake::kWidth, 2.5); },
       "2.5 is not a whole number"},
      {"Width", "3000.5", [](auto& s) { s.SetParamValue(fake::kWidth, 3000.5); },
       "3000.5 is outside 1 to 3000"},
      {"Width", "3000", [](auto& s) { s.SetParamValue(fake::kWidth, 3000); }, ""},
      {"Amount", "100.5", [](auto& s) { s.SetParamValue(fake::kAmount, 100.5); },
       "100.5 is outside 0 to 100"},
      {"Amount", "0", [](auto& s) { s.SetParamValue(fake::kAmount, 0.0); }, ""},
      {"Theme", "0", [](auto& s) { s.SetParamValue(fake::kTheme, 0); }, "0 is outside 1 to 4"},
      {"Theme", "1.5", [](auto& s) { s.SetParamValue(fake::kTheme, 1.5); },
       "1.5 is not a whole number"},
      {"Theme", "3", [](auto& s) { s.SetParamValue(fake::kTheme, 3); },
       "item 3 is a separator and cannot be chosen"},
      {"Theme", R"("(-")", [](auto& s) { s.SetPopupItem(fake::kTheme, "(-"); },
       R"(unknown item "(-" (items: "Single", "Gradient", "Palette"))"},
      {"Theme", R"("Plaid")", [](auto& s) { s.SetPopupItem(fake::kTheme, "Plaid"); },
       R"(unknown item "Plaid" (items: "Single", "Gradient", "Palette"))"},
      {"Theme", R"("Palette")", [](auto& s) { s.SetPopupItem(fake::kTheme, "Palette"); }, ""},
      {"Locked", "true", [](auto& s) { s.SetParamValue(fake::kLocked, true); },
       "the control is disabled and cannot be changed"},
      {"Locked", "false", [](auto& s) { s.SetParamValue(fake::kLocked, false); }, ""},
      {"Shade", "[10, 20, 31]",
       [](auto& s) {
         s.SetParamValue(fake::kShade, PF_Pixel{255, 10, 20, 31});
       },
       "the control is disabled and cannot be changed"},
      {"Shade", "[10, 20, 30]",
       [](auto& s) {
         s.SetParamValue(fake::kShade, PF_Pixel{255, 10, 20, 30});
       },
       ""},
  };
  for (const Case& c : cases) {
    // The value is pasted in as raw JSON, giving {"Width": 5000}; a popup item therefore brings
    // its own quotes.
    const std::string scene = std::string(R"({")") + c.control + R"(": )" + c.sceneValue + "}";
    const std::string want = c.refusal;
    // Both stay empty when nothing is thrown, which is what an empty refusal expects. The cases
    // share one session, so a value taken by one is still set for the next; the scene's side
    // resolves its values without applying them.
    std::string byScene, bySet;
    try {
      sim::ResolveControls(nlohmann::json::parse(scene), "controls", session.RegisteredParams());
    } catch (const sim::SceneError& e) {
      byScene = e.what();
    }
    try {
      c.set(session);
    } catch (const std::invalid_argument& e) {
      bySet = e.what();
    }
    // The scene's refusal names the field, the instance's the control.
    EXPECT_EQ(byScene, want.empty() ? "" : "controls." + std::string(c.control) + ": " + want)
        << scene;
    EXPECT_EQ(bySet, want.empty() ? "" : std::string(c.control) + ": " + want) << scene;
  }
}

// add_param refuses, with the host's code, a type that has no row in the table of kinds.
TEST(ControlKinds, ATypeTheHostDoesNotOfferIsRefused) {
  // A layer is a real parameter type of the SDK and is refused all the same, with its number in
  // the message as for 99.
  for (const PF_ParamType type : {PF_ParamType{PF_Param_LAYER}, PF_ParamType{99}}) {
    PF_ParamDef def{};
    def.param_type = type;
    try {
      sim::KindOf(def);
      ADD_FAILURE() << "type " << type << " taken";
    } catch (const sim::ProjectError& e) {
      EXPECT_EQ(e.code(), PF_Err_UNRECOGNIZED_PARAM_TYPE);
      EXPECT_EQ(std::string(e.what()), "parameter type " + std::to_string(type));
    }
  }
}

}  // namespace
}  // namespace chainrig
