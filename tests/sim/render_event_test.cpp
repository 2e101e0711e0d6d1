// Rendering through both paths, and drawing in the panel during an event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/suites.h"
#include "session_test_support.h"

namespace chainrig {
namespace {

using simtest::FakeSession;
using simtest::Kinds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(FakeSession, RenderPathsCopyTheInput) {
  session.SetWorldSize(5, 3);
  // In a 5 by 3 world this is the last pixel of the last row, so a copy that stops short is
  // noticed.
  session.InputWorld().At(4, 2) = PF_Pixel{255, 9, 8, 7};
  EXPECT_EQ(session.Render(), PF_Err_NONE);
  EXPECT_EQ(session.OutputWorld().At(4, 2).red, 9);

  session.SetWorldSize(5, 3);
  session.InputWorld().At(1, 1) = PF_Pixel{255, 6, 5, 4};
  PF_PreRenderInput input{};
  // The request reaches past the left and top edges. The result is clipped to start at 0 and end
  // at 3, while the maximum result still spans the full width of 5.
  input.output_request.rect = {-10, -10, 3, 2};
  PF_PreRenderOutput output{};
  PF_PreRenderExtra extra{&input, &output, nullptr};
  // The smart path takes two calls in this order, preparing first and then rendering.
  EXPECT_EQ(session.SmartPreRender(extra), PF_Err_NONE);
  EXPECT_EQ(output.result_rect.right, 3);
  EXPECT_EQ(output.result_rect.left, 0);
  EXPECT_EQ(output.max_result_rect.right, 5);
  EXPECT_EQ(session.SmartRender(), PF_Err_NONE);
  EXPECT_EQ(session.OutputWorld().At(1, 1).green, 5);
  EXPECT_THAT(session.Leaks(), IsEmpty());

  // With this parameter on, the same two calls leave a checkout open, which the session then
  // reports as a leak.
  session.SetParamValue(fake::kLeak, true);
  session.SmartPreRender(extra);
  session.SmartRender();
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("checkout"));
}

TEST_F(FakeSession, DrawEventPaintsTheCanvasAndTheReferenceEndsWithIt) {
  PF_EventExtra event = session.DrawEvent();
  EXPECT_EQ(event.effect_win.current_frame.bottom - event.effect_win.current_frame.top, 35);
  EXPECT_EQ(session.Event(event), PF_Err_NONE);
  EXPECT_EQ(event.evt_out_flags, PF_EO_HANDLED_EVENT);
  const A_long left = event.effect_win.current_frame.left;
  const A_long top = event.effect_win.current_frame.top;
  EXPECT_THAT(session.Panel().At(left, top), ElementsAre(250, 20, 10, 255));
  // The painted area is four pixels wide: left + 3 still has the image's colour, and left + 4
  // already shows the panel.
  EXPECT_THAT(session.Panel().At(left + 3, top + 1), ElementsAre(250, 20, 10, 255));
  EXPECT_EQ(session.Panel().At(left + 4, top), sim::Canvas::kPanel);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_EQ(session.LiveHandles(), 1) << "the image copy was freed";

  // The event struct outlives its handling, so its context can be tried again here. The call must
  // fail and be recorded as misuse, and the suite is released even so.
  const void* raw = nullptr;
  session.BasicSuite()->AcquireSuite(PF_EffectCustomUISuite1::kName, 1, &raw);
  DRAWBOT_DrawRef ref = nullptr;
  EXPECT_NE(static_cast<const PF_EffectCustomUISuite1*>(raw)->PF_GetDrawingReference(event.contextH,
                                                                                     &ref),
            PF_Err_NONE);
  session.BasicSuite()->ReleaseSuite(PF_EffectCustomUISuite1::kName, 1);
  EXPECT_THAT(session.Misuses(), ElementsAre(HasSubstr("no event is being handled")));
}

}  // namespace
}  // namespace chainrig
