// Parameter changes as the host delivers them: the colour and motion-blur controls shown only
// where they matter, every control captured on every change, and the Create button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "shell/global_data.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

// One straight segment of 500 px along x, the smallest path Create accepts; the precomp width
// expected further down derives from this length.
const std::vector<PathKey> kTwoKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}};

bool Hidden(const sim::Project& project, PF_ParamIndex index) {
  // Parameter indices are 1-based here while the project's list starts at 0. Index 0 would wrap to
  // a huge position, and at() throws instead of reading out of bounds.
  return project.Instance().params.at(static_cast<std::size_t>(index - 1))->hidden;
}

// The effect's own record, where the change handling captures the controls.
const GlobalData& Record(const sim::Session& session) {
  // The handle is dereferenced twice to reach the record, so global setup must have left one:
  // GlobalData() is null when registration failed, as in the last test.
  return *static_cast<const GlobalData*>(*session.GlobalData());
}

bool SamePixel(const PF_Pixel& a, const PF_Pixel& b) {
  // A pixel is four 8-bit channels without padding, so comparing bytes compares exactly alpha,
  // red, green and blue.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(CreateTest, ColorThemeAndRevealShowOnlyTheControlsThatMatter) {
  Open(PathScene(kTwoKeys));
  struct Row {
    const char* theme;
    bool startHidden, endHidden;
  };
  // Each row flips a flag of the row before, so clearing shows a control again.
  for (const Row& row :
       {Row{"Hue Shift", true, true}, Row{"Single Color", false, true}, Row{"Random", true, true},
        Row{"Gradient", false, false}, Row{"Zen and Tea", true, true},
        Row{"Single Color", false, true}, Row{"1944 Mustang", true, true}}) {
    SCOPED_TRACE(row.theme);
    Choose("Color Theme", row.theme);
    EXPECT_EQ(Hidden(project(), Control("Start Color")), row.startHidden);
    EXPECT_EQ(Hidden(project(), Control("End Color")), row.endHidden);
  }
  // "None" between the other items hides the control again, so each of the four animations has to
  // bring it back by itself.
  for (const char* reveal : {"Linear", "None", "Ease", "None", "Ease In", "None", "Ease Out"}) {
    SCOPED_TRACE(reveal);
    Choose("Reveal Animation", reveal);
    EXPECT_EQ(Hidden(project(), Control("Motion Blur")), std::string(reveal) == "None");
  }
  // The panel update applies the same decisions.
  session.SetPopupItem(Control("Color Theme"), "Gradient");
  session.SetPopupItem(Control("Reveal Animation"), "None");
  // No change was delivered for the two popups just set. Before this call both colours are hidden
  // and Motion Blur is shown, so all three flags must flip through the panel update alone.
  EXPECT_EQ(session.UpdateParamsUI(), PF_Err_NONE);
  EXPECT_FALSE(Hidden(project(), Control("Start Color")));
  EXPECT_FALSE(Hidden(project(), Control("End Color")));
  EXPECT_TRUE(Hidden(project(), Control("Motion Blur")));
  EXPECT_TRUE(project().UndoGroups().empty());
  ExpectNothingHeld(session);
}

TEST_F(CreateTest, EveryChangeCapturesEveryControlAndOnlyCreateBuilds) {
  Open(PathScene(kTwoKeys));
  const std::size_t itemsBefore = project().ProjectOrder().size();
  // Taken before any change, to prove later that capturing the controls leaves this field of the
  // record alone.
  const AEGP_PluginID pluginId = Record(session).pluginId;
  ASSERT_NE(pluginId, 0);
  // Popup items skip the separators (Color Theme 5, Reveal Animation 2).
  constexpr int kThemes[] = {1, 2, 3, 4, 6, 35};
  // Item 1 is "None", the one value for which the loop expects Motion Blur to be hidden.
  constexpr int kReveals[] = {1, 3, 4, 5, 6};
  const PF_ParamIndex createButton = CreateButton(session);
  for (PF_ParamIndex changed = 1; changed < createButton; ++changed) {
    const PF_ParamType type = session.RegisteredParams()[changed - 1].param_type;
    if (type == PF_Param_GROUP_START || type == PF_Param_GROUP_END) {
      continue;  // the group's start and end are not supervised
    }
    SCOPED_TRACE(changed);
    // Every value below derives from the index, so a control left uncaptured shows up as a stale
    // value. For n = 7: width 17, theme 2, reveal 4, uprez 4, corner joint 2, shadows 2 and 3,
    // reflections 1.
    const int n = changed;
    const PF_Pixel start{255, static_cast<uint8_t>(n), static_cast<uint8_t>(2 * n), 9};
    // The alpha differs from the start colour's 255, so swapped colours cannot compare equal.
    const PF_Pixel end{128, 200, static_cast<uint8_t>(n), static_cast<uint8_t>(3 * n)};
    session.SetParamValue(Control("Width"), 10 + n);
    session.SetParamValue(Control("Color Theme"), kThemes[n % 6]);
    session.SetParamValue(Control("Start Color"), start);
    session.SetParamValue(Control("End Color"), end);
    session.SetParamValue(Control("Reveal Animation"), kReveals[n % 5]);
    session.SetParamValue(Control("Motion Blur"), n % 2 == 1);
    session.SetParamValue(Control("Uprez Factor"), n % 4 + 1);
    session.SetParamValue(Control("Corner Joint"), n % 2 + 1);
    session.SetParamValue(Control("Casts Shadows"), n % 3 + 1);
    session.SetParamValue(Control("Accepts Shadows"), (n + 1) % 3 + 1);
    session.SetParamValue(Control("Accepts Lights"), n % 2 == 0);
    // The three shadow and reflection popups use n, n + 1 and n + 2 modulo 3, so they never hold
    // the same item and a mix-up between them is caught.
    session.SetParamValue(Control("Appears in Reflections"), (n + 2) % 3 + 1);
    // All twelve controls have new values, but only this one is announced; the record must still
    // match all of them.
    EXPECT_EQ(session.ChangeParam(changed), PF_Err_NONE);

    const GlobalData& record = Record(session);
    EXPECT_EQ(record.pluginId, pluginId);
    EXPECT_EQ(record.width, 10 + n);
    EXPECT_EQ(record.colorTheme, kThemes[n % 6]);
    EXPECT_TRUE(SamePixel(record.startColor, start));
    EXPECT_TRUE(SamePixel(record.endColor, end));
    EXPECT_EQ(record.revealAnimation, kReveals[n % 5]);
    EXPECT_EQ(record.motionBlur, n % 2);
    EXPECT_EQ(record.uprezFactor, n % 4 + 1);
    EXPECT_EQ(record.cornerJoint, n % 2 + 1);
    EXPECT_EQ(record.castsShadows, n % 3 + 1);
    EXPECT_EQ(record.acceptsShadows, (n + 1) % 3 + 1);
    EXPECT_EQ(record.acceptsLights, n % 2 == 0 ? 1 : 0);
    EXPECT_EQ(record.appearsInReflections, (n + 2) % 3 + 1);
    EXPECT_EQ(Hidden(project(), Control("Motion Blur")), kReveals[n % 5] == 1);
  }
  EXPECT_TRUE(project().UndoGroups().empty());
  EXPECT_EQ(project().ProjectOrder().size(), itemsBefore);
  EXPECT_EQ(MotionPathLayer(project()).name, "Path");
  EXPECT_TRUE(session.ParamUIUpdates().empty());
  ExpectNothingHeld(session);
}

TEST_F(CreateTest, CreateCapturesValuesNoChangeDeliveredAndUpdatesItsButton) {
  Open(PathScene(kTwoKeys));
  // Set without a change being sent, so the press itself has to read the controls before it
  // builds.
  session.SetParamValue(Control("Width"), 80);
  session.SetPopupItem(Control("Uprez Factor"), "3");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  const sim::Item& precomp = *ItemsNamed(project(), sim::ItemType::kComp, "Path Precomp").at(0);
  EXPECT_EQ(precomp.width, 1500);
  // Width 80 times uprez 3, as 1500 is the 500 px segment times 3. The default width of 50 would
  // give 150.
  EXPECT_EQ(precomp.height, 240);
  ASSERT_EQ(session.ParamUIUpdates().size(), 1u);
  EXPECT_EQ(session.ParamUIUpdates()[0].index, CreateButton(session));
  EXPECT_EQ(session.ParamUIUpdates()[0].def.param_type, PF_Param_BUTTON);
  ExpectNothingHeld(session);
}

TEST_F(CreateTest, WithoutGlobalDataCreateFailsAndBuildsNothing) {
  LoadScene(session, PathScene(kTwoKeys));
  sim::FaultPlan plan;
  // Fails every call of this name; global setup still reports success but leaves no record behind.
  plan.failCalls = {"AEGP_RegisterWithAEGP"};
  session.SetFaults(plan);
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(session.GlobalData(), nullptr);
  // Cleared so that what fails from here on comes from the absent record, not from an injected
  // fault.
  session.SetFaults({});
  ASSERT_EQ(session.ParamsSetup(), PF_Err_NONE);
  const std::size_t itemsBefore = project().ProjectOrder().size();

  session.SetParamValue(Control("Width"), 70);
  // An ordinary change tolerates the absent record; only the press, which needs the captured
  // values, reports an error.
  EXPECT_EQ(session.ChangeParam(Control("Width")), PF_Err_NONE);
  EXPECT_NE(PressCreate(), PF_Err_NONE);
  EXPECT_TRUE(project().UndoGroups().empty());
  EXPECT_EQ(project().ProjectOrder().size(), itemsBefore);
  EXPECT_EQ(MotionPathLayer(project()).name, "Path");
  EXPECT_TRUE(session.ParamUIUpdates().empty());
  ExpectNothingHeld(session);
}

}  // namespace
}  // namespace chainrig::testing
