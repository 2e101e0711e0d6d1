/*
 * Runs commands on a session with the fake effect and checks what the host side recorded: suite
 * counts, the call log, injected faults, leaks, misuses, control values, pixels and the project.
 * Apart from the two load tests, each test starts from a fixture that has already run global setup
 * and parameter setup, so the call counter and log are not empty and tests compare against a
 * number taken first. A test sets a fault plan or control values, runs a command such as
 * ChangeParam, then reads the records. A fault plan is replaced by an empty one before a clean run
 * is expected again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "host/suites.h"
#include "session_test_support.h"
#include "sim/fault_names.h"

namespace {

using simtest::FakeSession;
using simtest::Kinds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Only std::runtime_error is caught, so another exception type fails the test too. The message
// must contain the path, which tells the user which library could not be loaded.
TEST(SessionLoad, MissingLibraryOrEntryPointNamesTheProblem) {
  try {
    sim::Session session("/no/such/effect.so");
    FAIL() << "loaded a missing library";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("/no/such/effect.so"));
  }
}

TEST(SessionLoad, OnlyOneSessionAtATime) {
  // The first session is a named variable so that it is still alive when the second is
  // constructed. A temporary would be gone by then and the limit would not be tested.
  sim::Session first(FAKE_EFFECT_PATH);
  EXPECT_THROW(sim::Session second(FAKE_EFFECT_PATH), std::runtime_error);
}

TEST_F(FakeSession, BasicSuiteServesEveryNameAndVersionWithOneTableAndCountsNesting) {
  const std::vector<std::pair<const char*, std::vector<int32_t>>> table = {
      {"AEGP PF Interface Suite", {1}},
      {"AEGP Utility Suite", {7, 11}},
      {"AEGP Layer Suite", {11, 13}},
      {"AEGP Comp Suite", {9, 11, 15}},
      {"AEGP Item Suite", {10, 13}},
      {"AEGP Proj Suite", {9}},
      {"AEGP Footage Suite", {11}},
      {"AEGP Stream Suite", {7, 9}},
      {"AEGP Dynamic Stream Suite", {2, 5}},
      {"AEGP Keyframe Suite", {3, 4}},
      {"AEGP Effect Suite", {2}},
      {"AEGP Layer Mask Suite", {5}},
      {"AEGP Mask Outline Suite", {3}},
      {"PF Param Utils Suite", {3}},
      {"PF Handle Suite", {2}},
      {"PF Effect Custom UI Suite", {1}},
      {"DRAWBOT Draw Suite", {1}},
      {"DRAWBOT Supplier Suite", {1}},
      {"DRAWBOT Surface Suite", {1}},
      {"DRAWBOT Path Suite", {1}},
  };
  SPBasicSuite* basic = session.BasicSuite();
  for (const auto& [name, versions] : table) {
    // Carries the table from one version to the next. For the Comp Suite, version 9 is compared
    // with itself, then 11 and 15 must return the same pointer.
    const void* first = nullptr;
    for (int32_t version : versions) {
      const void* outer = nullptr;
      const void* inner = nullptr;
      // Counts are taken before the two acquisitions, because the setup commands may already have
      // used the suite. The checks below are therefore on a growth of 2, not on a total.
      const int acquired = session.SuiteAcquisitions(name, version);
      const int released = session.SuiteReleases(name, version);
      ASSERT_EQ(basic->AcquireSuite(name, version, &outer), PF_Err_NONE) << name << version;
      ASSERT_EQ(basic->AcquireSuite(name, version, &inner), PF_Err_NONE);
      EXPECT_NE(outer, nullptr);
      EXPECT_EQ(outer, inner);
      EXPECT_EQ(first == nullptr ? outer : first, outer) << name << " differs between versions";
      first = outer;
      EXPECT_EQ(session.SuiteAcquisitions(name, version), acquired + 2);
      // Two nested acquisitions need two releases. Dropping one would leave a leak for the check
      // at the end, and would turn the extra release there into a valid one if it were the Effect
      // Suite.
      EXPECT_EQ(basic->ReleaseSuite(name, version), PF_Err_NONE);
      EXPECT_EQ(basic->ReleaseSuite(name, version), PF_Err_NONE);
      EXPECT_EQ(session.SuiteReleases(name, version), released + 2);
    }
  }
  // Version 8 lies between the offered 7 and 9, and 4 lies below both, so a host that picked the
  // nearest version would fail here.
  for (const auto& [name, version] : std::vector<std::pair<const char*, int32_t>>{
           {"AEGP Stream Suite", 8}, {"AEGP Stream Suite", 4}, {"No Such Suite", 1}}) {
    // Starts as a non-null pointer so that the null check proves a refused request overwrites the
    // result, not that it was left alone.
    const void* suite = &table;
    EXPECT_NE(basic->AcquireSuite(name, version, &suite), PF_Err_NONE) << name << version;
    EXPECT_EQ(suite, nullptr);
    EXPECT_EQ(session.SuiteAcquisitions(name, version), 0);
  }
  // The loop has balanced its own acquisitions, so this release has no partner. It must return an
  // error and be recorded as one misuse, but it is not a leak.
  EXPECT_NE(basic->ReleaseSuite("AEGP Effect Suite", 2), PF_Err_NONE);
  EXPECT_THAT(session.Misuses(), ElementsAre(HasSubstr("ReleaseSuite")));
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, WithheldSuiteFailsTheCommandAndTheOthersAreReleased) {
  sim::FaultPlan plan;
  // The plan names a suite together with a version, so only version 2 is refused.
  plan.withheldSuites = {{"AEGP Dynamic Stream Suite", 2}};
  session.SetFaults(plan);
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(session.SuiteAcquisitions("AEGP Dynamic Stream Suite", 2), 0);
  // The command got this suite before the withheld one stopped it, so the matching release shows
  // that the effect cleans up on its error path.
  EXPECT_EQ(session.SuiteAcquisitions("AEGP Effect Suite", 2), 1);
  EXPECT_EQ(session.SuiteReleases("AEGP Effect Suite", 2), 1);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  // Another version of the same name is still served.
  const void* suite = nullptr;
  EXPECT_EQ(session.BasicSuite()->AcquireSuite("AEGP Dynamic Stream Suite", 5, &suite), 0);
  session.BasicSuite()->ReleaseSuite("AEGP Dynamic Stream Suite", 5);
}

// A clean run first measures how many host calls the command makes. The command then runs once for
// each of those calls, with the fault moved on by one call each time, so that every exit path of
// the effect is taken.
TEST_F(FakeSession, FaultAtEachCallOfACommandLeavesNothingHeld) {
  const long before = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  const long calls = session.HostCalls() - before;
  // Guards the loop: with a command that makes few or no calls the test would pass without proving
  // much.
  ASSERT_GT(calls, 15);
  std::set<std::string> failed;
  for (long k = 1; k <= calls; ++k) {
    sim::FaultPlan plan;
    // failAt is an absolute call number counted from 1 over the whole session. With 40 calls made
    // so far and k = 3, call 43 fails. It has to be worked out anew each round because every run
    // moves the counter on.
    plan.failAt = session.HostCalls() + k;
    plan.failCode = 77;
    session.SetFaults(plan);
    const PF_Err err = session.ChangeParam(fake::kWidth);
    ASSERT_TRUE(session.FaultReached()) << k;
    // Call numbers start at 1 and log indexes at 0, so call 43 is entry 42. This holds only while
    // the log has been kept since the session began.
    const std::string name = session.CallLog()[plan.failAt - 1];
    failed.insert(name);
    if (name == "AEGP_DisposeStream" || name == "AEGP_DisposeEffect") {
      EXPECT_EQ(err, 77) << "a failed release is the command's result";
    } else if (name == "AcquireSuite") {
      // A refused suite reaches the caller as this error, not as the injected 77.
      EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    } else if (name != "ReleaseSuite") {
      // Other calls must pass the injected code through unchanged. The result after a failed
      // ReleaseSuite is deliberately left open, but the leak and misuse checks below still apply
      // to it.
      EXPECT_EQ(err, 77) << name;
    }
    EXPECT_THAT(session.Leaks(), IsEmpty()) << "fault at " << name;
    EXPECT_THAT(session.Misuses(), IsEmpty()) << "fault at " << name;
  }
  // Confirms that the loop really reached the release calls, where a fault is most likely to leave
  // something held.
  EXPECT_TRUE(failed.count("AEGP_DisposeStream"));
  EXPECT_TRUE(failed.count("AEGP_DisposeStreamValue"));
  sim::FaultPlan past;
  // One call beyond the end of the command, so the fault stays pending and the command must
  // succeed.
  past.failAt = session.HostCalls() + calls + 1;
  session.SetFaults(past);
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FaultReached());
}

TEST_F(FakeSession, TheFirstFailedCallOfACommandIsToldWithWhatTheHostKnows) {
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FailedCall());

  sim::FaultPlan plan;
  plan.withheldSuites = {{"AEGP Dynamic Stream Suite", 2}};
  session.SetFaults(plan);
  ASSERT_NE(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  ASSERT_TRUE(session.FailedCall());
  // The number is what AcquireSuite itself returned to the effect. The command's own result is a
  // different code, so the record keeps the cause that the result hides.
  EXPECT_EQ(sim::Describe(*session.FailedCall()),
            "AcquireSuite returned 1394689636: suite AEGP Dynamic Stream Suite:2 not offered");

  // Clearing the plan offers the withheld suite again. Otherwise the refused acquisition would
  // come first and be reported in place of the failed dispose.
  plan = {};
  plan.failCalls = {"AEGP_DisposeStream"};
  plan.failCode = 99;
  session.SetFaults(plan);
  ASSERT_EQ(session.ChangeParam(fake::kWidth), 99);
  // The injected mark separates a fault from the plan from a refusal by the host itself, as in the
  // text above.
  EXPECT_EQ(sim::Describe(*session.FailedCall()), "AEGP_DisposeStream returned 99 (injected)");
  EXPECT_EQ(session.LastCommand(), PF_Cmd_USER_CHANGED_PARAM);
  EXPECT_EQ(session.LastChangedParam(), fake::kWidth);

  session.SetFaults({});
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_FALSE(session.FailedCall()) << "each command starts without a failure";
}

// Without the log, calls are still counted, faults still reached and the first failure named.
TEST_F(FakeSession, WithTheCallLogOffCountsFaultsAndTheFirstFailureStay) {
  // Copies, so that the comparison below is with the log as it stood before logging was switched
  // off.
  const std::vector<std::string> logged = session.CallLog();
  const std::vector<std::string> suites = session.CallSuites();
  // While logging is on, each host call has exactly one entry. Other tests rely on this when they
  // use a call count as a log index.
  ASSERT_EQ(logged.size(), static_cast<std::size_t>(session.HostCalls()));
  session.KeepCallLog(false);
  const long from = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  const long calls = session.HostCalls() - from;
  EXPECT_GT(calls, 5);

  sim::FaultPlan plan;
  // The third call of the next command. The number comes from the counter, which keeps running
  // without the log.
  plan.failAt = session.HostCalls() + 3;
  session.SetFaults(plan);
  ASSERT_NE(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_TRUE(session.FaultReached());
  ASSERT_TRUE(session.FailedCall());
  EXPECT_TRUE(session.FailedCall()->injected);
  EXPECT_TRUE(sim::IsHostCall(session.FailedCall()->call)) << session.FailedCall()->call;
  EXPECT_EQ(session.CallLog(), logged) << "nothing logged while off";
  EXPECT_EQ(session.CallSuites(), suites);

  session.SetFaults({});
  session.KeepCallLog(true);
  const long again = session.HostCalls();
  ASSERT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  // The same command makes the same number of calls with the log on or off.
  EXPECT_EQ(session.HostCalls() - again, calls);
  // The log grows only by the calls of this last command; those made while it was off are not
  // filled in. From here on a call number no longer gives the position of its entry.
  EXPECT_EQ(session.CallLog().size(), logged.size() + static_cast<std::size_t>(calls));
  EXPECT_EQ(session.CallSuites().size(), session.CallLog().size());
}

TEST_F(FakeSession, EveryCallOfTheLogIsAKnownHostFunction) {
  session.ChangeParam(fake::kWidth);
  PF_EventExtra event = session.DrawEvent();
  // The draw event adds the drawing calls to the log, which a parameter change alone would not
  // cover.
  session.Event(event);
  for (const std::string& call : session.CallLog()) {
    EXPECT_TRUE(sim::IsHostCall(call)) << call;
  }
  EXPECT_FALSE(sim::IsHostCall("NoSuchCall"));
  EXPECT_TRUE(std::is_sorted(sim::HostCallNames().begin(), sim::HostCallNames().end()));
  const auto suites = sim::OfferedSuites();
  // Each offered version is its own entry, a pair of name and version.
  EXPECT_NE(std::find(suites.begin(), suites.end(),
                      std::pair<std::string, int32_t>{"AEGP Dynamic Stream Suite", 5}),
            suites.end());
}

TEST_F(FakeSession, FailByNameFailsEveryCallOfThatName) {
  sim::FaultPlan plan;
  plan.failCalls = {"AEGP_DisposeStream"};
  plan.failCode = 99;
  session.SetFaults(plan);
  const long from = session.HostCalls();
  EXPECT_EQ(session.ChangeParam(fake::kWidth), 99);
  // The effect disposes two streams. A count of 2 shows that it goes on to the second after the
  // first has failed, and counting from the saved position leaves out the setup calls.
  EXPECT_EQ(Count("AEGP_DisposeStream", from), 2);
  EXPECT_THAT(session.Leaks(), IsEmpty()) << "failed releases still release";
}

TEST_F(FakeSession, FailedHandleFunctionReturnsNull) {
  sim::FaultPlan plan;
  plan.failCalls = {"host_new_handle"};
  session.SetFaults(plan);
  // The fixture has already allocated the global data, so it is set down first; the second setup
  // then has to allocate under the fault.
  ASSERT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  // This function returns a handle and no error code, so the failure shows only as null global
  // data while the command itself succeeds.
  EXPECT_EQ(session.GlobalSetup(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 0);
}

TEST_F(FakeSession, CallLogKeepsTheOrderOfHostCalls) {
  const long from = session.HostCalls();
  session.ChangeParam(fake::kWidth);
  std::vector<std::string> project;
  // Skips the setup calls: with one entry per call, the count taken before the command is the
  // index of its first entry.
  for (auto it = session.CallLog().begin() + from; it != session.CallLog().end(); ++it) {
    // Keeps only the AEGP_ functions, so suite traffic and other callbacks do not disturb the
    // expected order.
    if (it->rfind("AEGP_", 0) == 0) project.push_back(*it);
  }
  // Order matters to this matcher. The stream value is disposed right after it is set, while the
  // effect reference and the two streams are held until the end.
  EXPECT_THAT(project, ElementsAre("AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex",
                                   "AEGP_GetNewEffectStreamByIndex", "AEGP_GetNewStreamValue",
                                   "AEGP_SetStreamValue", "AEGP_DisposeStreamValue",
                                   "AEGP_SetDynamicStreamFlag", "AEGP_DisposeEffect",
                                   "AEGP_DisposeStream", "AEGP_DisposeStream"));
}

TEST_F(FakeSession, EveryKindOfHeldReferenceIsListed) {
  // This control makes the effect leave one reference of each kind behind. The one handle listed
  // is from the command, since the global data does not count as a leak before setdown.
  EXPECT_EQ(session.ChangeParam(fake::kLeak), PF_Err_NONE);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("effect reference", "handle", "stream reference",
                                                  "stream value", "suite"));
  for (const sim::Leak& leak : session.Leaks()) {
    if (leak.kind == "suite") {
      EXPECT_THAT(leak.what, HasSubstr("AEGP Stream Suite v9"));
    }
    if (leak.kind == "stream reference") {
      EXPECT_THAT(leak.what, HasSubstr("parameter 5"));
    }
  }
}

TEST_F(FakeSession, UseOfAReleasedHandleIsAMisuseAndAnError) {
  // Both misuses come from one command and are listed in the order they happened. The host answers
  // with an error, and misusing a released reference does not make it a leak.
  EXPECT_EQ(session.ChangeParam(fake::kMisuse), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_THAT(session.Misuses(),
              ElementsAre(HasSubstr("AEGP_DisposeStream: released stream reference"),
                          HasSubstr("sprintf: formatting into a buffer other than")));
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, GlobalDataIsTheHostsUntilSetdown) {
  EXPECT_NE(session.GlobalData(), nullptr);
  // The one live handle is the global data. It must outlast each command, so it is not reported as
  // a leak while the effect is set up.
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 0);
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, GlobalDataNotDisposedAtSetdownIsALeak) {
  // The control is set without a change command, so nothing else leaks. After setdown the same
  // handle that was the host's counts as a leak.
  session.SetParamValue(fake::kLeak, true);
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("handle"));
}

TEST_F(FakeSession, SprintfIntoTheMessageIsBoundedAndClearedBeforeEachCommand) {
  EXPECT_EQ(session.About(), PF_Err_NONE);
  const std::string message = session.Message();
  // The effect writes a longer text, which is cut to 255 characters so that the terminator still
  // fits at index 255.
  EXPECT_EQ(message.size(), 255u);
  EXPECT_EQ(message.rfind("Fake, v1.2\rxxx", 0), 0u);
  EXPECT_EQ(session.OutData().return_msg[255], '\0');
  EXPECT_THAT(session.Misuses(), IsEmpty());
  EXPECT_EQ(session.Render(), PF_Err_NONE);
  // Render writes no message, so an empty one shows that the text from About was cleared.
  EXPECT_EQ(session.Message(), "");
}

TEST_F(FakeSession, RegisteredControlsKeepTheirTextsAndValuesAreChecked) {
  const auto& params = session.RegisteredParams();
  ASSERT_EQ(params.size(), 9u);
  // The registered list leaves out parameter 0, the input layer, so control i is at index i - 1.
  // That is also why 9 registered controls give a num_params of 10 below.
  EXPECT_STREQ(params[fake::kTheme - 1].u.pd.namesptr, "Single|Gradient|(-|Palette");
  EXPECT_STREQ(params[fake::kBuild - 1].u.button_d.namesptr, "Build");
  ASSERT_NE(session.RegisteredUI(), nullptr);
  EXPECT_EQ(session.RegisteredUI()->events, PF_CustomEFlag_EFFECT);
  EXPECT_EQ(session.OutData().num_params, 10);
  EXPECT_EQ(session.ParamIndex("Amount"), fake::kAmount);

  // Values are refused, not clamped or converted: a width too large, a fraction for a whole-number
  // slider, a boolean for a slider, and a popup separator by number and by text.
  EXPECT_THROW(session.SetParamValue(fake::kWidth, 3001), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, 50.5), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kWidth, true), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kTheme, 3), std::invalid_argument);
  EXPECT_THROW(session.SetPopupItem(fake::kTheme, "(-"), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kAmount, 100.5), std::invalid_argument);
  EXPECT_THROW(session.SetParamValue(fake::kBuild + 1, 1), std::invalid_argument);
  // The width still has its old value after the three refused attempts.
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 50);

  session.SetPopupItem(fake::kTheme, "Palette");
  session.SetParamValue(fake::kTint, PF_Pixel{255, 1, 2, 3});
  session.SetParamValue(fake::kAmount, 12.5);
  // Popup values count from 1 and the separator takes a number: Single 1, Gradient 2, the
  // separator 3, Palette 4.
  EXPECT_EQ(session.Param(fake::kTheme).u.pd.value, 4);
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.blue, 3);
  EXPECT_EQ(session.Param(fake::kAmount).u.fs_d.value, 12.5);
}

TEST_F(FakeSession, ChangedValuesReachTheCommandAndTheProject) {
  session.SetParamValue(fake::kWidth, 150);
  EXPECT_EQ(session.ChangeParam(fake::kWidth), PF_Err_NONE);
  EXPECT_EQ(session.Message(), "Width 150");
  // The reference is kept across the next command, so the instance must stay the same object while
  // its parameters change.
  const sim::Effect& instance = session.project().Instance();
  // The effect hides the tint at width 150 and shows it again at 20, which proves that the flag is
  // set both ways.
  EXPECT_TRUE(instance.params[fake::kTint - 1]->hidden);
  session.SetParamValue(fake::kWidth, 20);
  session.ChangeParam(fake::kWidth);
  EXPECT_FALSE(instance.params[fake::kTint - 1]->hidden);
}

TEST_F(FakeSession, ControlsFromASceneBecomeOneChangeEachInIndexOrder) {
  const auto values = sim::ResolveControls(
      nlohmann::json::parse(R"({"Amount": 100, "Tint": [1, 2, 3], "Width": 70, "Theme": 1})"),
      "controls", session.RegisteredParams());
  // The result follows the control index, not the order in the text or the alphabet. Amount is
  // given too but yields no change.
  EXPECT_THAT(sim::ApplyControls(session, values),
              ElementsAre(fake::kWidth, fake::kTheme, fake::kTint));
  EXPECT_EQ(session.Param(fake::kWidth).u.sd.value, 70);
  // The scene gives three color components, and alpha is filled in as fully opaque.
  EXPECT_EQ(session.Param(fake::kTint).u.cd.value.alpha, 255);
  EXPECT_EQ(sim::ButtonIndex(session.RegisteredParams(), "Build"), fake::kBuild);
}

TEST_F(FakeSession, RenderPathsCopyTheInput) {
  session.SetWorldSize(5, 3);
  session.InputWorld().At(4, 2) = PF_Pixel{255, 9, 8, 7};
  EXPECT_EQ(session.Render(), PF_Err_NONE);
  EXPECT_EQ(session.OutputWorld().At(4, 2).red, 9);

  session.SetWorldSize(5, 3);
  session.InputWorld().At(1, 1) = PF_Pixel{255, 6, 5, 4};
  PF_PreRenderInput input{};
  // The request reaches past the left and top edges of the 5 x 3 world. Cut to the world it
  // becomes 0, 0, 3, 2, while the largest possible result still spans the full width of 5.
  input.output_request.rect = {-10, -10, 3, 2};
  PF_PreRenderOutput output{};
  PF_PreRenderExtra extra{&input, &output, nullptr};
  EXPECT_EQ(session.SmartPreRender(extra), PF_Err_NONE);
  EXPECT_EQ(output.result_rect.right, 3);
  EXPECT_EQ(output.result_rect.left, 0);
  EXPECT_EQ(output.max_result_rect.right, 5);
  EXPECT_EQ(session.SmartRender(), PF_Err_NONE);
  // Pixel (1, 1) lies inside the requested part, so it must be copied even though the request did
  // not cover the whole world.
  EXPECT_EQ(session.OutputWorld().At(1, 1).green, 5);
  EXPECT_THAT(session.Leaks(), IsEmpty());

  // With this control on, the effect keeps its checkout after the render, and the host lists it.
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
  EXPECT_THAT(session.canvas().At(left, top), ElementsAre(250, 20, 10, 255));
  EXPECT_THAT(session.canvas().At(left + 3, top + 1), ElementsAre(250, 20, 10, 255));
  // One pixel right of the image the panel color is untouched, so the image is 4 pixels wide in
  // its top row.
  EXPECT_EQ(session.canvas().At(left + 4, top), sim::Canvas::kPanel);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  // The remaining handle is the global data.
  EXPECT_EQ(session.LiveHandles(), 1) << "the image copy was freed";

  const void* raw = nullptr;
  session.BasicSuite()->AcquireSuite(PF_EffectCustomUISuite1::kName, 1, &raw);
  DRAWBOT_DrawRef ref = nullptr;
  // The context is the one from the finished event. Asking for its drawing reference now must fail
  // and be recorded, because the reference is valid only during the event.
  EXPECT_NE(static_cast<const PF_EffectCustomUISuite1*>(raw)->PF_GetDrawingReference(event.contextH,
                                                                                     &ref),
            PF_Err_NONE);
  session.BasicSuite()->ReleaseSuite(PF_EffectCustomUISuite1::kName, 1);
  EXPECT_THAT(session.Misuses(), ElementsAre(HasSubstr("no event is being handled")));
}

TEST_F(FakeSession, ProjectSuitesBuildWhatTheyAreAsked) {
  ASSERT_EQ(session.ChangeParam(fake::kBuild), PF_Err_NONE);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_THAT(session.Misuses(), IsEmpty());
  sim::Project& project = session.project();
  ASSERT_EQ(project.UndoGroups().size(), 1u);
  EXPECT_TRUE(project.UndoGroups()[0].closed);

  // Entry 0 of the project order is the unnamed one, so the scene's composition comes second, as
  // the full list below shows.
  sim::Item& main = *project.ProjectOrder()[1];
  ASSERT_EQ(main.name, "Main");
  // The scene has two layers; the third is the null made by the command.
  ASSERT_EQ(main.layers.size(), 3u);
  const sim::Layer& path = *main.layers[1];
  EXPECT_EQ(path.name, "Fake [TAG1]");
  EXPECT_FALSE(path.videoActive);
  sim::Layer& point = *main.layers[2];
  EXPECT_TRUE(point.isNull);
  EXPECT_TRUE(point.is3D);
  EXPECT_EQ(point.duration, 4.0) << "a duration of 0 means the composition's";
  const auto& pos = project.LayerStream(point, AEGP_LayerStream_POSITION)->value.n;
  EXPECT_EQ(pos[2], 30);
  EXPECT_EQ(project.FindItem(point.sourceId)->width, 50);

  const sim::Stream& materials = *point.root->children[2];
  // Stops the test if the group order changes, so that the fixed child index below is not read
  // from the wrong group.
  ASSERT_EQ(materials.matchName, "ADBE Material Options Group");
  EXPECT_EQ(materials.children[4]->value.n[0], 2) << "Appears in Reflections";

  ASSERT_EQ(point.effects.size(), 1u);
  const sim::Effect& pin = *project.FindEffect(point.effects[0]);
  EXPECT_EQ(pin.matchName, "CC Power Pin");
  EXPECT_EQ(*pin.params[1]->expression, "[1, 2];");
  // Nothing sets this corner, so it equals the size of the null's source, which is 50 wide.
  EXPECT_EQ(pin.params[3]->value.n[0], 50) << "lower right defaults to the layer's corner";
  EXPECT_EQ(pin.params[3]->value.n[1], 50);
  EXPECT_NE(pin.params[4]->value.n[0], 0);

  // The folder holds the Strip comp and the null's source; the solid lives in the Strip comp.
  std::vector<std::string> order;
  for (const sim::Item* item : project.ProjectOrder()) order.push_back(item->name);
  EXPECT_THAT(order, ElementsAre("", "Main", "Top", "Path", "Fake", "Strip", "0", "Segment 1"));
  const sim::Item& strip = *project.ProjectOrder()[5];
  EXPECT_EQ(strip.frameRateRatio->num, 29970);
  const sim::Layer& solid = *strip.layers[0];
  ASSERT_EQ(solid.masks.size(), 1u);
  const sim::Stream& outline = *project.FindMask(solid.masks[0])->path;
  ASSERT_EQ(outline.keys.size(), 2u);
  // The third vertex moves from x = 0 in the first key to 300 in the second, so the two keys hold
  // different outlines.
  EXPECT_EQ(outline.keys[1].value.mask.vertices[2].x, 300);
  EXPECT_EQ(outline.keys[0].value.mask.vertices[2].x, 0);
  EXPECT_EQ(outline.keys[1].inInterp, AEGP_KeyInterp_BEZIER);
  EXPECT_EQ(*outline.expression, "valueAtTime(time);");
}

}  // namespace
