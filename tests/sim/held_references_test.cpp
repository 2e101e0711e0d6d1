// What the effect holds of the host: leaks of every kind, misuse of a released handle, a reference
// given back twice, and the global data the host keeps until setdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "host/suite_versions.h"
#include "host/suites.h"
#include "session_test_support.h"
#include "sim/host/handle_codec.h"
#include "sim/host/host_records.h"

namespace chainrig {
namespace {

using simtest::Acquire;
using simtest::FakeSession;
using simtest::Kinds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One change of the leaking control leaves five references of different kinds behind. The list of
// kinds is checked first because the loop below would pass silently if a kind were absent.
TEST_F(FakeSession, EveryKindOfHeldReferenceIsListed) {
  EXPECT_EQ(session.ChangeParam(fake::kLeak), PF_Err_NONE);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("effect reference", "handle", "stream reference",
                                                  "stream value", "suite"));
  for (const sim::Leak& leak : session.Leaks()) {
    if (leak.kind == "suite") {
      EXPECT_THAT(leak.what, HasSubstr("AEGP Stream Suite v9"));
    }
    if (leak.kind == "stream reference") {
      // Parameter 5 is fake::kAmount, so the leak tells which stream was kept and not just that
      // one was.
      EXPECT_THAT(leak.what, HasSubstr("parameter 5"));
    }
  }
}

// The two misuses are expected in the order they happen. The released stream is refused with the
// same error that a second disposal gets in the next test, and the empty leak list shows that a
// misuse does not count as something held.
TEST_F(FakeSession, UseOfAReleasedHandleIsAMisuseAndAnError) {
  EXPECT_EQ(session.ChangeParam(fake::kMisuse), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_THAT(session.Misuses(),
              ElementsAre(HasSubstr("AEGP_DisposeStream: released stream reference"),
                          HasSubstr("sprintf: formatting into a buffer other than")));
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

// Each kind of reference the effect gives back is given back once: the second time is refused,
// naming the call and what the reference was, and leaves nothing held.
TEST_F(FakeSession, AReferenceGivenBackTwiceIsRefusedByWhatItWas) {
  // Acquiring a suite is itself a held reference, so each one taken here has to be released before
  // the final leak check.
  const auto& utility = Acquire<AEGP_UtilitySuite>(session, kUtilitySuiteVersion);
  const auto& streams = Acquire<AEGP_StreamSuite>(session, kStreamSuiteVersion);
  const auto& effects = Acquire<AEGP_EffectSuite>(session, kEffectSuiteVersion);
  const auto& interface = Acquire<AEGP_PFInterfaceSuite>(session, kPFInterfaceSuiteVersion);
  const auto& masks = Acquire<AEGP_LayerMaskSuite>(session, kLayerMaskSuiteVersion);
  const auto& handles = Acquire<PF_HandleSuite1>(session, kHandleSuiteVersion);
  AEGP_PluginID plugin = 0;
  // The stream, value and effect calls below take this plugin id, so registration comes first.
  ASSERT_EQ(utility.AEGP_RegisterWithAEGP(nullptr, "test", &plugin), PF_Err_NONE);
  const sim::Layer& path = *session.HostProject().ProjectOrder()[1]->layers[1];
  const auto layerH = sim::EncodeHandle<AEGP_LayerH>(static_cast<uint64_t>(path.uid));
  AEGP_StreamRefH stream = nullptr;
  ASSERT_EQ(streams.AEGP_GetNewLayerStream(plugin, layerH, AEGP_LayerStream_POSITION, &stream),
            PF_Err_NONE);
  AEGP_StreamValue2 value{};
  const A_Time zero{0, 1};
  ASSERT_EQ(
      streams.AEGP_GetNewStreamValue(plugin, stream, AEGP_LTimeMode_CompTime, &zero, false, &value),
      PF_Err_NONE);
  AEGP_EffectRefH effect = nullptr;
  ASSERT_EQ(interface.AEGP_GetNewEffectForEffect(plugin, sim::EncodeHandle<PF_ProgPtr>(1), &effect),
            PF_Err_NONE);
  AEGP_MaskRefH mask = nullptr;
  ASSERT_EQ(masks.AEGP_CreateNewMask(layerH, &mask, nullptr), PF_Err_NONE);
  PF_Handle handle = handles.host_new_handle(8);
  ASSERT_NE(handle, nullptr);
  // Taken just so that a case below can release it twice; its functions are not called.
  Acquire<AEGP_MaskOutlineSuite>(session, kMaskOutlineSuiteVersion);

  struct Case {
    std::function<A_Err()> giveBack;
    // What the second call returns. The first is expected to succeed in each case.
    A_Err refused;
    const char* misuse;
  };
  const Case cases[] = {
      {[&] { return streams.AEGP_DisposeStreamValue(&value); }, PF_Err_INTERNAL_STRUCT_DAMAGED,
       "AEGP_DisposeStreamValue: a stream value that is not held"},
      {[&] { return streams.AEGP_DisposeStream(stream); }, PF_Err_INTERNAL_STRUCT_DAMAGED,
       "AEGP_DisposeStream: released stream reference (stream \"ADBE Position\" of layer "
       "\"Path\")"},
      {[&] { return effects.AEGP_DisposeEffect(effect); }, PF_Err_INTERNAL_STRUCT_DAMAGED,
       "AEGP_DisposeEffect: released effect reference (effect \"Chainrig\" on layer "
       "\"Path\")"},
      {[&] { return masks.AEGP_DisposeMask(mask); }, PF_Err_INTERNAL_STRUCT_DAMAGED,
       "AEGP_DisposeMask: released mask reference (mask 1 of layer \"Path\")"},
      {[&] {
         // Disposing a handle returns nothing, so the case reports no error both times and the
         // recorded misuse is the sole sign of the second disposal.
         handles.host_dispose_handle(handle);
         return PF_Err_NONE;
       },
       PF_Err_NONE, "host_dispose_handle: disposed handle"},
      {[&] {
         return session.BasicSuite()->ReleaseSuite(AEGP_MaskOutlineSuite::kName,
                                                   kMaskOutlineSuiteVersion);
       },
       sim::kErrSuiteNotFound, "ReleaseSuite: AEGP Mask Outline Suite v3 is not held"},
  };
  // The count is taken before both calls and may grow by one, so the first, proper return must
  // record no misuse. The text is compared whole, which pins the name of the call and the
  // description of what the reference was.
  for (const Case& c : cases) {
    const std::size_t before = session.Misuses().size();
    EXPECT_EQ(c.giveBack(), PF_Err_NONE) << c.misuse;
    EXPECT_EQ(c.giveBack(), c.refused) << c.misuse;
    ASSERT_EQ(session.Misuses().size(), before + 1) << c.misuse;
    EXPECT_EQ(session.Misuses().back(), c.misuse);
  }
  // The mask outline suite is left out because its case has already released it; a further release
  // here would be refused.
  const std::pair<const char*, int32_t> held[] = {
      {AEGP_UtilitySuite::kName, kUtilitySuiteVersion},
      {AEGP_StreamSuite::kName, kStreamSuiteVersion},
      {AEGP_EffectSuite::kName, kEffectSuiteVersion},
      {AEGP_PFInterfaceSuite::kName, kPFInterfaceSuiteVersion},
      {AEGP_LayerMaskSuite::kName, kLayerMaskSuiteVersion},
      {PF_HandleSuite1::kName, kHandleSuiteVersion},
  };
  for (const auto& [name, version] : held) {
    EXPECT_EQ(session.BasicSuite()->ReleaseSuite(name, version), PF_Err_NONE) << name;
  }
  // Empty only if the first return of each reference took it off the books and the refused second
  // one put nothing back.
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

// The global data is one live handle, yet it is not a leak while the session runs: LiveHandles
// counts it and Leaks does not. Setdown has to bring both the pointer and the count back to
// nothing.
TEST_F(FakeSession, GlobalDataIsTheHostsUntilSetdown) {
  EXPECT_NE(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(session.Leaks(), IsEmpty());
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.GlobalData(), nullptr);
  EXPECT_EQ(session.LiveHandles(), 0);
  EXPECT_THAT(session.Leaks(), IsEmpty());
}

TEST_F(FakeSession, GlobalDataNotDisposedAtSetdownIsALeak) {
  // Sets the value without delivering a change to the effect. A delivered change would leak the
  // five references of the first test, and the single handle expected below could not be told from
  // them.
  session.SetParamValue(fake::kLeak, true);
  // Setdown still reports success, so the undisposed data shows up in the leak list and not as an
  // error.
  EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
  EXPECT_EQ(session.LiveHandles(), 1);
  EXPECT_THAT(Kinds(session.Leaks()), ElementsAre("handle"));
}

}  // namespace
}  // namespace chainrig
