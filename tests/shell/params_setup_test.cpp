/*
 * Compares the controls the effect registers with a hand-written table, field by field, and checks
 * how setup behaves when a host call fails. The session records each registered definition in
 * order, so row i of the table, definition i and control id i + 1 belong together. Further tests
 * check the place of the custom UI registration among the host calls and the way popup items are
 * numbered. The failure tests tell apart an error that stops setup from one that is only reported
 * at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/effect_session.h"

namespace chainrig::testing {
namespace {

// Items are divided by "|", and "(-" is a separator line that still takes a number. The adjacent
// literals join without anything between them, so a break may fall inside a name, as in
// "Appalachian Spring".
constexpr const char* kThemeItems =
    "Single Color|Gradient|Hue Shift|Random|(-|1944 Mustang|Afternoon Chai|Appalachian "
    "Spring|Birdfolio Blues|Cherry Cheesecake|Cote Azur|Firenze|Friends and Foes|Gettysburg|"
    "Granny Smith|Harbor|Herbs and Spice|Honey Pot|Japanese Garden|Neutral Blue|Ocean Sunset|"
    "Oddend|Optimist|Orange on Gray|Orange on Olive|Pear Lemon Fizz|Phaedra|Pistachio|Salmon on "
    "Ice|Sandy Stone Beach Ocean Diver|Sea Wolf|Tech Office|Vitamin C|Watermelon|Zen and Tea";

// What the host must receive for each control, written out from the control list by hand.
struct Expected {
  const char* name;
  PF_ParamType type;
  A_long flags;
  A_long uiFlags;
  // One type for all kinds: a checkbox state, a slider value or a popup's item number counted from
  // 1. Rows without such a value hold 0.
  double defaultValue;
  // The valid range limits the value, the slider range only what the slider spans: Width accepts 1
  // to 3000 but slides from 1 to 100.
  double validMin, validMax, sliderMin, sliderMax;
  const char* text;  // popup items or checkbox/button label
  // Counts separators as well: "None|(-|Linear|Ease|Ease In|Ease Out" makes 6.
  A_short choices;
};

// The flags shared by all rows except the group start, the group end and the button.
constexpr A_long kS = 0x42;
// Row order is part of the expectation, since ids follow from it. Color rows carry no default
// here; their pixels are compared after the loop.
const Expected kExpected[] = {
    {"About", PF_Param_CHECKBOX, kS, 6, 0, 0, 0, 0, 0, "", 0},
    {"Width", PF_Param_SLIDER, kS, 0, 50, 1, 3000, 1, 100, nullptr, 0},
    {"Color Theme", PF_Param_POPUP, kS, 0, 2, 0, 0, 0, 0, kThemeItems, 35},
    {"Start Color", PF_Param_COLOR, kS, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {"End Color", PF_Param_COLOR, kS, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {"Reveal Animation", PF_Param_POPUP, kS, 0, 1, 0, 0, 0, 0,
     "None|(-|Linear|Ease|Ease In|Ease Out", 6},
    {"Motion Blur", PF_Param_CHECKBOX, kS, 0, 0, 0, 0, 0, 0, "Enable", 0},
    {"Closed Path", PF_Param_CHECKBOX, kS, 0x20, 0, 0, 0, 0, 0, "Enable", 0},
    {"Uprez Factor", PF_Param_POPUP, kS, 0, 1, 0, 0, 0, 0, "1|2|3|4", 4},
    {"Corner Joint", PF_Param_POPUP, kS, 0, 2, 0, 0, 0, 0, "ADBE Corner Pin|CC Power Pin", 2},
    {"Material Options", PF_Param_GROUP_START, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {"Casts Shadows", PF_Param_POPUP, kS, 0, 1, 0, 0, 0, 0, "Off|On|Only", 3},
    {"Light Transmission", PF_Param_FLOAT_SLIDER, kS, 0, 0, 0, 100, 0, 100, nullptr, 0},
    {"Accepts Shadows", PF_Param_POPUP, kS, 0, 2, 0, 0, 0, 0, "Off|On|Only", 3},
    {"Accepts Lights", PF_Param_CHECKBOX, kS, 0, 1, 0, 0, 0, 0, "", 0},
    {"Appears in Reflections", PF_Param_POPUP, kS, 0, 2, 0, 0, 0, 0, "Off|On|Only", 3},
    {"Ambient", PF_Param_FLOAT_SLIDER, kS, 0, 100, 0, 100, 0, 100, nullptr, 0},
    {"Diffuse", PF_Param_FLOAT_SLIDER, kS, 0, 50, 0, 100, 0, 100, nullptr, 0},
    {"Specular Intensity", PF_Param_FLOAT_SLIDER, kS, 0, 50, 0, 100, 0, 100, nullptr, 0},
    {"Specular Shininess", PF_Param_FLOAT_SLIDER, kS, 0, 5, 0, 100, 0, 100, nullptr, 0},
    {"Metal", PF_Param_FLOAT_SLIDER, kS, 0, 100, 0, 100, 0, 100, nullptr, 0},
    {"Reflection Intensity", PF_Param_FLOAT_SLIDER, kS, 0, 0, 0, 100, 0, 100, nullptr, 0},
    {"Reflection Sharpness", PF_Param_FLOAT_SLIDER, kS, 0, 100, 0, 100, 0, 100, nullptr, 0},
    {"Reflection Rolloff", PF_Param_FLOAT_SLIDER, kS, 0, 0, 0, 100, 0, 100, nullptr, 0},
    {"Transparency", PF_Param_FLOAT_SLIDER, kS, 0, 0, 0, 100, 0, 100, nullptr, 0},
    {"Transparency Rolloff", PF_Param_FLOAT_SLIDER, kS, 0, 0, 0, 100, 0, 100, nullptr, 0},
    {"Index of Refraction", PF_Param_FLOAT_SLIDER, kS, 0, 1, 1, 5, 1, 2, nullptr, 0},
    {"", PF_Param_GROUP_END, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {"", PF_Param_BUTTON, 0x40, 0, 0, 0, 0, 0, 0, "Create", 0},
};

bool SamePixel(const PF_Pixel& a, const PF_Pixel& b) {
  // PF_Pixel is four single bytes, alpha first, so a byte comparison covers every channel and
  // meets no padding.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(EffectTest, RegistersTheTwentyNineControlsWithEveryField) {
  Apply();
  // One more than the 29 controls, because the host counts the input layer as parameter 0.
  EXPECT_EQ(session.OutData().num_params, 30);
  const std::vector<PF_ParamDef>& params = session.RegisteredParams();
  // Must stop on a different count, as the loop reads the table by the index of the registered
  // list.
  ASSERT_EQ(params.size(), std::size(kExpected));
  for (std::size_t i = 0; i < params.size(); ++i) {
    const PF_ParamDef& def = params[i];
    const Expected& want = kExpected[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(def.uu.id, static_cast<A_long>(i + 1));
    EXPECT_STREQ(def.name, want.name);
    EXPECT_EQ(def.param_type, want.type);
    EXPECT_EQ(def.flags, want.flags);
    EXPECT_EQ(def.ui_flags, want.uiFlags);
    // Only the first control has a custom area, and its size is the banner's: 250 by 35.
    EXPECT_EQ(def.ui_width, i == 0 ? 250 : 0);
    EXPECT_EQ(def.ui_height, i == 0 ? 35 : 0);
    // The definition holds a union, so the registered type decides which member may be read.
    // Switching on it, not on the expected type, keeps the reads valid even after a type mismatch
    // has been reported.
    switch (def.param_type) {
      case PF_Param_CHECKBOX:
        EXPECT_EQ(def.u.bd.value, want.defaultValue);
        EXPECT_EQ(def.u.bd.dephault, want.defaultValue);
        EXPECT_STREQ(def.u.bd.nameptr, want.text);
        break;
      case PF_Param_SLIDER:
        EXPECT_EQ(def.u.sd.value, want.defaultValue);
        EXPECT_EQ(def.u.sd.dephault, want.defaultValue);
        EXPECT_EQ(def.u.sd.valid_min, want.validMin);
        EXPECT_EQ(def.u.sd.valid_max, want.validMax);
        EXPECT_EQ(def.u.sd.slider_min, want.sliderMin);
        EXPECT_EQ(def.u.sd.slider_max, want.sliderMax);
        break;
      case PF_Param_POPUP:
        EXPECT_EQ(def.u.pd.value, want.defaultValue);
        EXPECT_EQ(def.u.pd.dephault, want.defaultValue);
        EXPECT_EQ(def.u.pd.num_choices, want.choices);
        EXPECT_STREQ(def.u.pd.namesptr, want.text);
        break;
      case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& fs = def.u.fs_d;
        // The table has no columns for precision and display flags, so the one slider that differs
        // is picked by name.
        const bool refraction = std::string(want.name) == "Index of Refraction";
        EXPECT_EQ(fs.value, want.defaultValue);
        EXPECT_EQ(fs.dephault, want.defaultValue);
        EXPECT_EQ(fs.valid_min, want.validMin);
        EXPECT_EQ(fs.valid_max, want.validMax);
        EXPECT_EQ(fs.slider_min, want.sliderMin);
        EXPECT_EQ(fs.slider_max, want.sliderMax);
        EXPECT_EQ(fs.precision, refraction ? 2 : 0);
        EXPECT_EQ(fs.display_flags, refraction ? 0 : 1);
        EXPECT_EQ(fs.fs_flags, 0);
        EXPECT_FLOAT_EQ(fs.curve_tolerance, 0.05f);
        EXPECT_EQ(fs.phase, 0.0);
        EXPECT_STREQ(fs.value_desc, "");
        break;
      }
      case PF_Param_BUTTON:
        EXPECT_STREQ(def.u.button_d.namesptr, want.text);
        break;
      // Colors and groups have no further fields to compare at this point.
      default:
        break;
    }
  }
  // Indexes 3 and 4 are the controls with ids 4 and 5. The value must equal the default, so a new
  // effect starts with these colors.
  EXPECT_TRUE(SamePixel(params[3].u.cd.dephault, PF_Pixel{255, 242, 56, 161}));
  EXPECT_TRUE(SamePixel(params[3].u.cd.value, PF_Pixel{255, 242, 56, 161}));
  EXPECT_TRUE(SamePixel(params[4].u.cd.dephault, PF_Pixel{255, 99, 48, 214}));
  EXPECT_TRUE(SamePixel(params[4].u.cd.value, PF_Pixel{255, 99, 48, 214}));
  ExpectNothingHeld(session);
}

TEST_F(EffectTest, RegistersCustomUIRightAfterTheAboutControl) {
  Apply();
  ASSERT_NE(session.RegisteredUI(), nullptr);
  // Everything but the event mask stays zero, and the comparison covers the whole struct, so any
  // other field set by the effect would show.
  PF_CustomUIInfo expected{};
  expected.events = PF_CustomEFlag_EFFECT;
  EXPECT_EQ(std::memcmp(session.RegisteredUI(), &expected, sizeof expected), 0);
  const std::vector<std::string>& log = session.CallLog();
  const auto firstAdd = std::find(log.begin(), log.end(), "add_param");
  // Both checks guard the dereference below: the first keeps firstAdd + 1 valid, the second keeps
  // it from being the end.
  ASSERT_NE(firstAdd, log.end());
  ASSERT_NE(firstAdd + 1, log.end());
  EXPECT_EQ(*(firstAdd + 1), "register_ui");
}

TEST_F(EffectTest, ThemeItemSixIs1944MustangAndTheFifthIsTheSeparator) {
  Apply();
  session.SetPopupItem(3, "1944 Mustang");
  // Four items and the separator come before it, hence 6 and not 5.
  EXPECT_EQ(session.Param(3).u.pd.value, 6);
  EXPECT_THROW(session.SetPopupItem(3, "(-"), std::invalid_argument);
  EXPECT_EQ(session.Param(8).ui_flags, PF_PUI_DISABLED);
  EXPECT_THROW(session.SetParamValue(8, true), std::invalid_argument);  // Closed Path
  // The refused change must leave the value as it was.
  EXPECT_EQ(session.Param(8).u.bd.value, 0);
}

// Call 1 adds "About", call 2 registers the custom UI, calls 3 to 30 add the other controls.
TEST(ParamsSetupFaults, FailedAddParamStopsAtOnceWithoutSettingTheCount) {
  // Takes the first control, the first after the UI registration, one in the middle and the last.
  // Call 2 is absent because its failure does not stop setup; the next test covers it.
  for (const long k : {1L, 3L, 17L, 30L}) {
    SCOPED_TRACE(k);
    sim::Session run(CHAINRIG_EFFECT_PATH);
    ASSERT_EQ(run.GlobalSetup(), PF_Err_NONE);
    sim::FaultPlan plan;
    // Global setup has already made host calls in this session, so k is counted from there.
    plan.failAt = run.HostCalls() + k;
    plan.failCode = PF_Err_OUT_OF_MEMORY;
    run.SetFaults(plan);
    EXPECT_EQ(run.ParamsSetup(), PF_Err_OUT_OF_MEMORY);
    // Two calls before the failing one are no extra controls: the UI registration and the failed
    // call itself. So k = 3 leaves 1 control, k = 17 leaves 15 and k = 30 leaves 28.
    EXPECT_EQ(run.RegisteredParams().size(), static_cast<std::size_t>(k == 1 ? 0 : k - 2));
    EXPECT_EQ(run.OutData().num_params, 0);
    ExpectNothingHeld(run);
  }
}

TEST_F(EffectTest, FailedCustomUIRegistrationStillAddsEveryControl) {
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  sim::FaultPlan plan;
  plan.failCalls = {"register_ui"};
  plan.failCode = PF_Err_OUT_OF_MEMORY;
  session.SetFaults(plan);
  // The error is kept and returned at the end, although every control was added and the count was
  // set.
  EXPECT_EQ(session.ParamsSetup(), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(session.RegisteredParams().size(), 29u);
  EXPECT_EQ(session.OutData().num_params, 30);
}

}  // namespace
}  // namespace chainrig::testing
