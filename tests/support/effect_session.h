// A substitute-host session on the built effect library, and the checks every test makes after
// the effect has run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sim/host/scene_run.h"
#include "sim/host/session.h"

namespace chainrig::testing {

inline std::string HeldText(const sim::Session& session) {
  std::string text;
  for (const sim::Leak& leak : session.Leaks()) {
    text += leak.kind + ": " + leak.what + "\n";
  }
  for (const std::string& misuse : session.Misuses()) {
    text += "misuse: " + misuse + "\n";
  }
  return text;
}

// Nothing the effect obtained is still held, and it used no handle it did not own.
inline void ExpectNothingHeld(const sim::Session& session) {
  EXPECT_EQ(HeldText(session), "");
}

class EffectTest : public ::testing::Test {
 protected:
  sim::Session session{CHAINRIG_EFFECT_PATH};

  // Global setup and parameter setup, as the host does when the effect is applied.
  void Apply() {
    ASSERT_EQ(sim::ApplyEffect(session), PF_Err_NONE);
    ASSERT_EQ(session.LastCommand(), PF_Cmd_PARAMS_SETUP) << "declined: " << session.Message();
  }
};

}  // namespace chainrig::testing
