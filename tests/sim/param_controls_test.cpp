// The controls the effect registers, their values as set by a test or a scene, and the changes
// delivered for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "session_test_support.h"
#include "sim/host/scene_controls.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using ::testing::ElementsAre;

TEST_F(FakeSession, RegisteredControlsKeepTheirTextsAndValuesAreChecked) {
  const auto& params = session.RegisteredParams();
  ASSERT_EQ(params.size(), 9u);
  EXPECT_STREQ(params[fake::kTheme - 1].u.pd.namesptr, "Single|Gradient|(-|Palette");
  EXPECT_STREQ(params[fake::kBuild - 1].u.button_d.namesptr, "Build");
  ASSERT_NE(session.RegisteredUI(), nullptr);
  EXPECT_EQ(session.RegisteredUI()->events, PF_CustomEFlag_EFFECT);
  EXPECT_EQ(session.OutData().num_params, 10);
  EXPECT_EQ(session.ParamIndex("Amount"), fake::kAmount);

  EXPECT_THROW(session.SetParamValue(fake::kWidth, 3001), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, 50.5), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, true), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kTheme, 3), std::invalid_argument);
  EXPECT_THROW(session.SetPopupItem(fake::kTheme, "(-"), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kAmount, 100.5), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kBuild + 1, 1), std::invalid_argument);
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 50);

  session.SetPopupItem(fake::kTheme, "Palette");
  session.SetParamValue(fake::kTint, PF_Pixel{255, 1, 2, 3});
  session.SetParamValue(fake::kAmount, 12.5);
  EXPECT_EQ(session.Param(fake::kTheme).u.pd.value, 4);
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.blue, 3);
  EXPECT_EQ(session.Param(fake::kAmount).u.fs_d.value, 12.5);
}

TEST_F(FakeSession, ChangedValuesReachTheCommandAndTheProject) {
  session.SetParamValue(fake::kWidth, 150);
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "Width 150");
  const sim::Effect& instance = session.HostProject().Instance();
  EXPECT_TRUE(instance.params[fake::kTint - 1]->hidden);
  session.SetParamValue(fake::kWidth, 20);
  session.ChangeParam(fake::kWidth);
  EXPECT_FALSE(instance.params[fake::kTint - 1]->hidden);
}

TEST_F(FakeSession, ControlsFromASceneBecomeOneChangeEachInIndexOrder) {
  const auto values = sim::ResolveControls(
      nlohmann::json::parse(R"({"Amount": 100, "Tint": [1, 2, 3], "Width": 70, "Theme": 1})"),
      "controls", session.RegisteredParams());
  EXPECT_THAT(sim::ApplyControls(session, values),
              ElementsAre(fake::kWidth, fake::kTheme, fake::kTint));
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 70);
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.alpha, 255);
  EXPECT_EQ(sim::ButtonIndex(session.RegisteredParams(), "Build"), fake::kBuild);
}

}  // namespace
}  // namespace chainrig
