/*
 * Runs the effect in a simulated session to check that both render paths pass the input's pixels
 * on unchanged, that pre-render unites rectangles, and that a failing host call's error reaches
 * the caller. The fixture applies the effect and fills a 64 x 48 input, and its smart render
 * helper always goes through pre-render first. The last suite calls UnionRect directly, without a
 * session, so the rectangle arithmetic is also checked apart from the pre-render.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "shell/rect_union.h"
#include "tests/support/effect_session.h"

namespace chainrig::testing {
namespace {

class RenderTest : public EffectTest {
 protected:
  void SetUp() override {
    Apply();
    session.SetWorldSize(64, 48);
    for (A_long y = 0; y < 48; ++y) {
      for (A_long x = 0; x < 64; ++x) {
        // The first channel grows with the column and the second with the row, so a shifted or
        // mirrored copy cannot equal the input. The largest values, 63 * 4 = 252 and 47, still fit
        // in a byte.
        session.InputWorld().At(x, y) = PF_Pixel{
            static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 200};
      }
    }
  }

  bool OutputEqualsInput() {
    const auto& in = session.InputWorld().Pixels();
    const auto& out = session.OutputWorld().Pixels();
    // The sizes are compared first, so memcmp never reads past the end of a smaller output.
    return in.size() == out.size() &&
           std::memcmp(in.data(), out.data(), in.size() * sizeof(PF_Pixel)) == 0;
  }

  // The host checks the input out in pre-render before every smart render.
  PF_Err SmartRender() {
    PF_PreRenderOutput output;
    if (const PF_Err err = PreRender({0, 0, 0, 0}, output)) {
      return err;
    }
    return session.SmartRender();
  }

  // Requests the whole input and starts both output rectangles at outputRect. The output is the
  // caller's, so a test can still inspect it after a failure.
  PF_Err PreRender(PF_LRect outputRect, PF_PreRenderOutput& output) {
    PF_PreRenderInput input{};
    input.output_request.rect = {0, 0, 64, 48};
    output = PF_PreRenderOutput{outputRect, outputRect};
    PF_PreRenderExtra extra{&input, &output, nullptr};
    return session.SmartPreRender(extra);
  }
};

TEST_F(RenderTest, BothRenderPathsPassTheInputThrough) {
  EXPECT_EQ(session.Render(), PF_Err_NONE);
  EXPECT_TRUE(OutputEqualsInput());
  // The first render left the output equal to the input; without a fresh output the second
  // comparison could pass on those old pixels.
  session.OutputWorld().Resize(64, 48);
  EXPECT_EQ(SmartRender(), PF_Err_NONE);
  EXPECT_TRUE(OutputEqualsInput());
  ExpectNothingHeld(session);
}

TEST_F(RenderTest, PreRenderUnitesTheInputRectIntoTheOutput) {
  PF_PreRenderOutput output;
  ASSERT_EQ(PreRender({0, 0, 0, 0}, output), PF_Err_NONE);  // empty: replaced by the input's
  EXPECT_EQ(output.result_rect.right, 64);
  EXPECT_EQ(output.result_rect.bottom, 48);
  ASSERT_EQ(PreRender({-10, -5, 100, 60}, output), PF_Err_NONE);  // already covering: kept
  EXPECT_EQ(output.result_rect.left, -10);
  EXPECT_EQ(output.result_rect.bottom, 60);
  EXPECT_EQ(output.max_result_rect.right, 100);
  ExpectNothingHeld(session);
}

TEST_F(RenderTest, FailedCheckoutEndsTheRenderWork) {
  sim::FaultPlan plan;
  plan.failCalls = {"checkout_layer"};
  plan.failCode = 99;
  session.SetFaults(plan);
  PF_PreRenderOutput output;
  EXPECT_EQ(PreRender({1, 2, 3, 4}, output), 99);
  // A failed checkout must leave the rectangles as the host handed them over, not half united.
  EXPECT_EQ(output.result_rect.left, 1);
  EXPECT_EQ(output.result_rect.right, 3);

  for (const char* call : {"checkout_layer_pixels", "checkout_output", "copy"}) {
    SCOPED_TRACE(call);
    session.OutputWorld().Resize(64, 48);
    // The failure code stays 99. Replacing the list also drops checkout_layer, so that call no
    // longer stops the pre-render inside SmartRender.
    plan.failCalls = {call};
    session.SetFaults(plan);
    EXPECT_EQ(SmartRender(), 99);
    EXPECT_FALSE(OutputEqualsInput());
    ExpectNothingHeld(session);  // the input is checked back in
  }
  plan.failCalls = {"checkin_layer_pixels"};
  session.SetFaults(plan);
  EXPECT_EQ(SmartRender(), 99);
  plan.failCalls = {"copy"};
  session.SetFaults(plan);
  EXPECT_EQ(session.Render(), 99);
}

// The input world is 64 x 48, so the host checks out the request clipped to (0, 0, 64, 48) as
// the input's result rectangle, and (0, 0, 64, 48) as its largest.
struct PreRenderCase {
  const char* label;
  PF_LRect request, result, maxResult;         // as the host hands them to pre-render
  PF_LRect expectedResult, expectedMaxResult;  // as pre-render leaves them
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PreRenderCase.
void PrintTo(const PreRenderCase& c, std::ostream* os) {
  *os << c.label;
}

// PF_LRect is a plain C struct without operator==; a vector compares in one check and prints all
// four numbers on a mismatch.
std::vector<A_long> Corners(const PF_LRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// RenderTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PreRenderRects : public RenderTest, public ::testing::WithParamInterface<PreRenderCase> {};

TEST_P(PreRenderRects, UniteTheInputsRectsIntoTheOutputs) {
  const PreRenderCase& c = GetParam();
  // The structures are built here because the PreRender helper fixes the request and gives both
  // rectangles the same start.
  PF_PreRenderInput input{};
  input.output_request.rect = c.request;
  PF_PreRenderOutput output{c.result, c.maxResult};
  PF_PreRenderExtra extra{&input, &output, nullptr};
  ASSERT_EQ(session.SmartPreRender(extra), PF_Err_NONE);
  EXPECT_EQ(Corners(output.result_rect), Corners(c.expectedResult));
  EXPECT_EQ(Corners(output.max_result_rect), Corners(c.expectedMaxResult));
  EXPECT_EQ(Corners(input.output_request.rect), Corners(c.request));
  ExpectNothingHeld(session);
}

constexpr PF_LRect kNone{0, 0, 0, 0};
constexpr PF_LRect kWhole{0, 0, 64, 48};

// A union takes the smaller left and top and the larger right and bottom: {10, 10, 80, 20} with
// the whole input gives {0, 0, 80, 48}. A request of {-20, -20, 16, 12} is first clipped to {0, 0,
// 16, 12}, which with {30, 30, 40, 40} gives {0, 0, 40, 40}. A request wholly outside clips to
// nothing and leaves the result alone, while the largest rectangle still grows to the whole input.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreRenderRects,
    ::testing::Values(
        PreRenderCase{"BothEmpty", kWhole, kNone, kNone, kWhole, kWhole},
        PreRenderCase{
            "EmptyMaxResultOnly", kWhole, {-10, -5, 100, 60}, kNone, {-10, -5, 100, 60}, kWhole},
        PreRenderCase{"BothCoverTheInput",
                      kWhole,
                      {-10, -5, 100, 60},
                      {-20, -20, 200, 200},
                      {-10, -5, 100, 60},
                      {-20, -20, 200, 200}},
        PreRenderCase{"BothOverlapTheInput",
                      kWhole,
                      {10, 10, 80, 20},
                      {-4, 20, 30, 90},
                      {0, 0, 80, 48},
                      {-4, 0, 64, 90}},
        PreRenderCase{"InsideTheInput", kWhole, {8, 4, 16, 12}, {8, 4, 16, 12}, kWhole, kWhole},
        PreRenderCase{"SmallerRequest", {8, 4, 32, 24}, kNone, kNone, {8, 4, 32, 24}, kWhole},
        PreRenderCase{"RequestPartlyOutside",
                      {-20, -20, 16, 12},
                      {30, 30, 40, 40},
                      kNone,
                      {0, 0, 40, 40},
                      kWhole},
        PreRenderCase{
            "LeftEqualsRightIsEmpty", kWhole, {5, 5, 5, 30}, {7, 0, 7, 48}, kWhole, kWhole},
        PreRenderCase{"RequestOutsideTheInput",
                      {100, 100, 120, 120},
                      {1, 2, 3, 4},
                      kNone,
                      {1, 2, 3, 4},
                      kWhole}),
    [](const ::testing::TestParamInfo<PreRenderCase>& row) {
      // The label becomes part of the test's name, so labels must be unique and hold only letters,
      // digits or underscores.
      return std::string(row.param.label);
    });

struct UnionCase {
  PF_LRect src, dst, expected;
};

class RectUnion : public ::testing::TestWithParam<UnionCase> {};

TEST_P(RectUnion, GrowsTheDestinationToCoverTheSource) {
  PF_LRect dst = GetParam().dst;
  UnionRect(GetParam().src, dst);
  const PF_LRect& e = GetParam().expected;
  EXPECT_EQ(dst.left, e.left);
  EXPECT_EQ(dst.top, e.top);
  EXPECT_EQ(dst.right, e.right);
  EXPECT_EQ(dst.bottom, e.bottom);
}

// An empty source changes nothing unless the destination is empty too: in the last row both are
// empty and the destination still takes the source's {3, 3, 3, 3}. An implementation therefore has
// to test the destination for emptiness before it returns early on an empty source.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectUnion,
    ::testing::Values(UnionCase{{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}},
                      UnionCase{{5, 5, 5, 9}, {1, 1, 3, 3}, {1, 1, 3, 3}},  // left == right: empty
                      UnionCase{{-2, 4, 6, 20}, {0, 0, 10, 10}, {-2, 0, 10, 20}},
                      UnionCase{{2, 2, 4, 4}, {0, 0, 10, 10}, {0, 0, 10, 10}},
                      UnionCase{{3, 3, 3, 3}, {7, 7, 7, 8}, {3, 3, 3, 3}}));

}  // namespace
}  // namespace chainrig::testing
