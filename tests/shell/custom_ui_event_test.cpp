/*
 * Sends draw and mouse events to the effect in a simulated host and checks the canvas, the event's
 * out flags and what is still held afterwards. The fixture applies the effect first; each test
 * then builds an event, sets faults where needed, and sends it through the session. Success means
 * the banner stands at the control frame's corner and the event is marked handled. Failure tests
 * also check that handles and suites are given back, whichever host call went wrong.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "resources/banner.h"
#include "tests/support/effect_session.h"

namespace chainrig::testing {
namespace {

class BannerTest : public EffectTest {
 protected:
  void SetUp() override { Apply(); }

  // Moves the event's frame while keeping its width, and sets its height to the banner's 35 rows.
  // A frame 250 wide placed at 37, 52 becomes {37, 52, 287, 87}.
  PF_EventExtra DrawAt(A_long left, A_long top) {
    PF_EventExtra event = session.DrawEvent();
    const A_long width = event.effect_win.current_frame.right - event.effect_win.current_frame.left;
    event.effect_win.current_frame = {left, top, left + width, top + 35};
    return event;
  }

  // The canvas shows the banner, white where it is opaque, with its top-left corner there.
  void ExpectBannerAt(int left, int top) {
    const auto pixels = BannerPixels();
    int checked = 0;
    for (int y = 0; y < kBannerHeight; ++y) {
      for (int x = 0; x < kBannerWidth; ++x) {
        // Alpha is the last of a pixel's four bytes: for x = 2, y = 1 the index is 1000 + 8 + 3 =
        // 1011.
        const uint8_t alpha = pixels[static_cast<std::size_t>(y) * kBannerRowBytes + x * 4 + 3];
        const auto shown = session.Panel().At(left + x, top + y);
        // Only the extremes are compared. Alpha 1 to 254 mixes white with the panel colour, so
        // such pixels are passed over.
        if (alpha == 255) {
          ASSERT_EQ(shown, (std::array<uint8_t, 4>{255, 255, 255, 255})) << x << "," << y;
          ++checked;
        } else if (alpha == 0) {
          ASSERT_EQ(shown, sim::Canvas::kPanel) << x << "," << y;
        }
      }
    }
    // Keeps the check from passing on artwork that has hardly an opaque pixel to compare.
    EXPECT_GT(checked, 100);
  }

  bool CanvasIsBlank() {
    for (int y = 0; y < session.Panel().Height(); ++y) {
      for (int x = 0; x < session.Panel().Width(); ++x) {
        if (session.Panel().At(x, y) != sim::Canvas::kPanel) {
          return false;
        }
      }
    }
    return true;
  }
};

TEST_F(BannerTest, DrawEventPaintsTheBannerAtTheControlAreasCorner) {
  // The second corner lies off the origin, so drawing at 0, 0 regardless of the frame would pass
  // the first turn and fail the second. The canvas is cleared each time because the first banner
  // would otherwise show through the second one's transparent pixels.
  for (const auto& [left, top] : {std::pair{0, 0}, std::pair{37, 52}}) {
    session.Panel().Clear();
    PF_EventExtra event = DrawAt(left, top);
    EXPECT_EQ(session.Event(event), PF_Err_NONE);
    EXPECT_EQ(event.evt_out_flags, PF_EO_HANDLED_EVENT);
    ExpectBannerAt(left, top);
  }
  EXPECT_EQ(session.LiveHandles(), 1);  // the global record alone
  ExpectNothingHeld(session);
}

TEST_F(BannerTest, RepeatedDrawsLeaveNoMemoryBehind) {
  for (int i = 0; i < 5; ++i) {
    PF_EventExtra event = session.DrawEvent();
    ASSERT_EQ(session.Event(event), PF_Err_NONE);
  }
  // The count after five draws must equal the count after one; a handle lost per draw would add up
  // here.
  EXPECT_EQ(session.LiveHandles(), 1);
  ExpectNothingHeld(session);
}

TEST_F(BannerTest, ClicksAndDragsAreLeftAlone) {
  for (const PF_EventType type : {PF_Event_DO_CLICK, PF_Event_DRAG, PF_Event_NEW_CONTEXT}) {
    PF_EventExtra event = session.DrawEvent();
    event.e_type = type;
    // A marker value: it must come back unchanged, which shows that the effect neither sets nor
    // clears the flags for these events.
    event.evt_out_flags = 77;
    // Read after the event is built, so the comparison below covers only calls made while the
    // effect handles it.
    const long calls = session.HostCalls();
    EXPECT_EQ(session.Event(event), PF_Err_NONE);
    EXPECT_EQ(event.evt_out_flags, 77);
    EXPECT_EQ(session.HostCalls(), calls);
  }
  EXPECT_TRUE(CanvasIsBlank());
}

TEST_F(BannerTest, OtherAreasAreHandledWithoutDrawing) {
  for (const auto& [index, area] : {std::pair{1, PF_EA_PARAM_TITLE}, std::pair{2, PF_EA_CONTROL}}) {
    PF_EventExtra event = session.DrawEvent(index, area);
    EXPECT_EQ(session.Event(event), PF_Err_NONE);
    // Handled does not imply painted: these areas report it although the canvas stays blank.
    EXPECT_EQ(event.evt_out_flags, PF_EO_HANDLED_EVENT);
  }
  EXPECT_TRUE(CanvasIsBlank());
  ExpectNothingHeld(session);
}

struct WithheldSuite {
  const char* name;
  int version;
};

class MissingDrawingSuite : public BannerTest,
                            public ::testing::WithParamInterface<WithheldSuite> {};

TEST_P(MissingDrawingSuite, ShowsTheSuiteMessageAndDrawsNothing) {
  sim::FaultPlan plan;
  plan.withheldSuites = {{GetParam().name, GetParam().version}};
  // Set after the fixture has applied the effect, so setup had its suites and only the draw event
  // meets the gap.
  session.SetFaults(plan);
  PF_EventExtra event = session.DrawEvent();
  EXPECT_EQ(session.Event(event), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(session.Message(), "Not able to acquire AEFX Suite.");
  EXPECT_NE(session.OutData().out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
  // A failed draw must leave the event unhandled, in contrast to the areas that are handled
  // without drawing.
  EXPECT_EQ(event.evt_out_flags, 0);
  EXPECT_TRUE(CanvasIsBlank());
  ExpectNothingHeld(session);
}

INSTANTIATE_TEST_SUITE_P(Suites, MissingDrawingSuite,
                         ::testing::Values(WithheldSuite{"DRAWBOT Draw Suite", 1},
                                           WithheldSuite{"DRAWBOT Supplier Suite", 1},
                                           WithheldSuite{"DRAWBOT Surface Suite", 1},
                                           WithheldSuite{"DRAWBOT Path Suite", 1},
                                           WithheldSuite{"PF Effect Custom UI Suite", 1},
                                           // Asked for by the banner alone, told all the same.
                                           WithheldSuite{"PF Handle Suite", 2}));

TEST_F(BannerTest, MissingHandleSuiteLeavesOtherAreasDrawn) {
  sim::FaultPlan plan;
  plan.withheldSuites = {{"PF Handle Suite", 2}};
  session.SetFaults(plan);
  // The same fault as in the next test, but on an area that shows no banner, so the missing suite
  // is not needed and the event succeeds.
  PF_EventExtra event = session.DrawEvent(2, PF_EA_CONTROL);
  EXPECT_EQ(session.Event(event), PF_Err_NONE);
  EXPECT_EQ(event.evt_out_flags, PF_EO_HANDLED_EVENT);
  ExpectNothingHeld(session);
}

TEST_F(BannerTest, MissingHandleSuiteReleasesTheDrawingSuites) {
  sim::FaultPlan plan;
  plan.withheldSuites = {{"PF Handle Suite", 2}};
  session.SetFaults(plan);
  PF_EventExtra event = session.DrawEvent();
  EXPECT_EQ(session.Event(event), PF_Err_BAD_CALLBACK_PARAM);
  // Compares the two counts with each other, so the test does not depend on how often the suite is
  // acquired during a draw.
  EXPECT_EQ(session.SuiteReleases("DRAWBOT Draw Suite", 1),
            session.SuiteAcquisitions("DRAWBOT Draw Suite", 1));
  EXPECT_TRUE(CanvasIsBlank());
  ExpectNothingHeld(session);
}

struct DrawFailure {
  const char* call;
  PF_Err result;
  // Whether the banner is on the canvas in spite of the error. True only for ReleaseObject, which
  // fails after DrawImage has painted.
  bool drawn;
};

class DrawingCallFailure : public BannerTest, public ::testing::WithParamInterface<DrawFailure> {};

TEST_P(DrawingCallFailure, StopsTheLaterCallsAndLeavesTheEventUnhandled) {
  sim::FaultPlan plan;
  plan.failCalls = {GetParam().call};
  // A code of its own shows whether the host's result is passed on unchanged. The two handle calls
  // end as PF_Err_OUT_OF_MEMORY instead.
  plan.failCode = 77;
  session.SetFaults(plan);
  PF_EventExtra event = session.DrawEvent();
  EXPECT_EQ(session.Event(event), GetParam().result);
  EXPECT_EQ(event.evt_out_flags, 0);
  EXPECT_EQ(!CanvasIsBlank(), GetParam().drawn);
  EXPECT_EQ(session.LiveHandles(), 1);
  ExpectNothingHeld(session);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DrawingCallFailure,
    ::testing::Values(DrawFailure{"PF_GetDrawingReference", 77, false},
                      DrawFailure{"GetSupplier", 77, false}, DrawFailure{"GetSurface", 77, false},
                      DrawFailure{"NewImageFromBuffer", 77, false},
                      DrawFailure{"DrawImage", 77, false}, DrawFailure{"ReleaseObject", 77, true},
                      // No banner copy can be made: nothing drawn, nothing copied.
                      DrawFailure{"host_new_handle", PF_Err_OUT_OF_MEMORY, false},
                      DrawFailure{"host_lock_handle", PF_Err_OUT_OF_MEMORY, false}));

TEST_F(BannerTest, EveryHostCallOfADrawEventCanFailWithoutLeaks) {
  const long before = session.HostCalls();
  // Fails the first host call of a draw, then the second, and so on. The loop has no fixed end,
  // because the number of calls is found by running.
  for (long k = 1;; ++k) {
    SCOPED_TRACE(k);
    sim::FaultPlan plan;
    plan.failAt = session.HostCalls() + k;
    session.SetFaults(plan);
    PF_EventExtra event = session.DrawEvent();
    const PF_Err result = session.Event(event);
    // The fault lay beyond the last call, so this draw ran undisturbed and must succeed; every
    // earlier position has been tried.
    if (!session.FaultReached()) {
      EXPECT_EQ(result, PF_Err_NONE);
      break;
    }
    EXPECT_EQ(session.LiveHandles(), 1);
    ExpectNothingHeld(session);
    // A brake for the open loop: it stops the test if the fault is always reached.
    ASSERT_LT(session.HostCalls() - before, 10000);
  }
}

}  // namespace
}  // namespace chainrig::testing
