// A failure at every host call of one whole session: global setup, parameter setup, three
// control changes and Create on a three-key path with a reveal and CC Power Pin joints. Each run
// ends as the failing operation says, holds nothing afterwards, and once the undo group was
// opened leaves exactly that one group, closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

// A code no operation produces on its own, so a result equal to it was passed up unchanged.
constexpr A_Err kInjected = 7777;

constexpr std::size_t kGlobalSetup = 0;
constexpr std::size_t kCreate = 5;

struct SessionRun {
  std::vector<PF_Err> results;   // of the commands sent, in order
  std::vector<long> callsAfter;  // host calls counted when each command returned
};

// Sends the commands in order, as the host does, and stops after the first that fails.
SessionRun RunSession(sim::Session& session, const nlohmann::json& scene, long failAt) {
  LoadScene(session, scene);
  sim::FaultPlan plan;
  plan.failAt = failAt;
  plan.failCode = kInjected;
  session.SetFaults(plan);
  const std::function<PF_Err()> commands[] = {
      [&] { return session.GlobalSetup(); },
      [&] { return session.ParamsSetup(); },
      [&] {
        session.SetPopupItem(ControlNamed(session, "Reveal Animation"), "Linear");
        return session.ChangeParam(ControlNamed(session, "Reveal Animation"));
      },
      [&] {
        session.SetPopupItem(ControlNamed(session, "Color Theme"), "Hue Shift");
        return session.ChangeParam(ControlNamed(session, "Color Theme"));
      },
      [&] {
        session.SetParamValue(ControlNamed(session, "Motion Blur"), true);
        return session.ChangeParam(ControlNamed(session, "Motion Blur"));
      },
      [&] { return session.ChangeParam(CreateButton(session)); },
  };
  SessionRun run;
  for (const auto& command : commands) {
    run.results.push_back(command());
    run.callsAfter.push_back(session.HostCalls());
    if (run.results.back() != PF_Err_NONE) {
      break;
    }
  }
  return run;
}

// Items, their layers, and each layer's effects and masks: enough to tell a complete rig.
std::vector<std::string> Fingerprint(const sim::Project& project) {
  std::vector<std::string> lines;
  for (const sim::Item* item : project.ProjectOrder()) {
    std::string line = item->name + "|" + std::to_string(static_cast<int>(item->type)) + "|" +
                       std::to_string(item->parentId);
    for (const auto& layer : item->layers) {
      line += "|" + layer->name + ":" + std::to_string(layer->effects.size()) + ":" +
              std::to_string(layer->masks.size());
    }
    lines.push_back(line);
  }
  return lines;
}

bool IsRelease(const std::string& call) {
  return call == "ReleaseSuite" || call == "AEGP_EndUndoGroup" || call.starts_with("AEGP_Dispose");
}

// 1-based position of the first call of that name after `from`; 0 when none.
long FirstAfter(const std::vector<std::string>& log, long from, const std::string& name) {
  const auto it = std::find(log.begin() + from, log.end(), name);
  return it == log.end() ? 0 : static_cast<long>(it - log.begin()) + 1;
}

TEST(HostFaults, EveryCallOfASessionCanFail) {
  const ScopedEnvironment zone("TZ", "UTC");
  const ScopedEnvironment clock(kClockVariable, std::to_string(kClock));
  const nlohmann::json scene =
      PathScene({{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}}, 1, 1);

  std::vector<std::string> reference;
  std::vector<long> boundaries;
  std::vector<std::string> complete;
  const std::size_t itemsBefore = sim::LoadScene(scene.dump()).project.ProjectOrder().size();
  {
    sim::Session session(CHAINRIG_EFFECT_PATH);
    const SessionRun run = RunSession(session, scene, 0);
    ASSERT_EQ(run.results, std::vector<PF_Err>(kCreate + 1, PF_Err_NONE));
    reference = session.CallLog();
    boundaries = run.callsAfter;
    complete = Fingerprint(session.HostProject());
  }
  // Inside the Create press the visibility update comes before the rig's first call, and the
  // folder search ends where the first folder is made; failures there do not stop the command.
  const long rigStart = FirstAfter(reference, boundaries[kCreate - 1], "AEGP_GetEffectLayer");
  const long searchStart = FirstAfter(reference, rigStart, "AEGP_GetProjectByIndex");
  const long searchEnd = FirstAfter(reference, searchStart, "AEGP_CreateNewFolder");
  ASSERT_GT(rigStart, 0);
  ASSERT_GT(searchStart, rigStart);
  ASSERT_GT(searchEnd, searchStart);

  long k = 1;
  for (;; ++k) {
    sim::Session session(CHAINRIG_EFFECT_PATH);
    const SessionRun run = RunSession(session, scene, k);
    if (!session.FaultReached()) {
      break;
    }
    const std::string& failed = reference.at(static_cast<std::size_t>(k - 1));
    SCOPED_TRACE("call " + std::to_string(k) + ": " + failed);
    const std::vector<std::string>& log = session.CallLog();
    ASSERT_EQ(log.at(static_cast<std::size_t>(k - 1)), failed);
    const std::size_t command = static_cast<std::size_t>(
        std::lower_bound(boundaries.begin(), boundaries.end(), k) - boundaries.begin());

    bool goesOn = false;
    PF_Err expected = kInjected;
    if (failed == "AcquireSuite") {
      expected = PF_Err_BAD_CALLBACK_PARAM;  // thrown by the suite handler
    } else if (failed == "ReleaseSuite" || command == kGlobalSetup) {
      goesOn = true;
    } else if (command == kCreate) {
      goesOn = k < rigStart || (k >= searchStart && k < searchEnd);
    }

    if (goesOn) {
      ASSERT_EQ(run.results.size(), kCreate + 1);
      EXPECT_EQ(std::count(run.results.begin(), run.results.end() - 1, PF_Err_NONE), kCreate);
      if (session.GlobalData() == nullptr) {
        // Without the record a Create press cannot run.
        EXPECT_NE(run.results.back(), PF_Err_NONE);
        EXPECT_EQ(session.HostProject().ProjectOrder().size(), itemsBefore);
      } else {
        EXPECT_EQ(run.results.back(), PF_Err_NONE);
        EXPECT_EQ(Fingerprint(session.HostProject()), complete);
      }
    } else {
      ASSERT_EQ(run.results.size(), command + 1);
      EXPECT_EQ(run.results.back(), expected);
      if (failed == "PF_UpdateParamUI") {
        EXPECT_EQ(Fingerprint(session.HostProject()), complete);
      }
      // Parameter setup registers every control even after a failed UI registration; every
      // later command stops at once, so only releases follow the failure.
      if (command > 1) {
        for (std::size_t i = static_cast<std::size_t>(k); i < log.size(); ++i) {
          EXPECT_TRUE(IsRelease(log[i])) << "call " << i + 1 << ": " << log[i];
        }
      }
    }

    const auto& groups = session.HostProject().UndoGroups();
    const bool opened = FirstAfter(log, 0, "AEGP_StartUndoGroup") != 0 &&
                        FirstAfter(log, 0, "AEGP_StartUndoGroup") != k;
    if (opened) {
      ASSERT_EQ(groups.size(), 1u);
      EXPECT_TRUE(groups[0].closed);
    } else {
      EXPECT_TRUE(groups.empty());
      EXPECT_EQ(session.HostProject().ProjectOrder().size(), itemsBefore);
      EXPECT_EQ(MotionPathLayer(session.HostProject()).name, "Path");
    }
    ExpectNothingHeld(session);
    session.SetFaults({});
    EXPECT_EQ(session.GlobalSetdown(), PF_Err_NONE);
    EXPECT_EQ(session.LiveHandles(), 0);
  }
  EXPECT_EQ(k, static_cast<long>(reference.size()) + 1);
}

}  // namespace
}  // namespace chainrig::testing
