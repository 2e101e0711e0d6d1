// Random scenes under random host faults: one failing host call anywhere in a whole session, or
// one suite withheld. Whatever fails, every command ends with the injected code, 516 or success,
// a failed step makes no host call but releases after the failure, nothing stays held, no undo
// group stays open, and a Create that fails before its undo group opens changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sim/io/dump.h"
#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

constexpr A_Err kInjected = 7777;
constexpr int kScenes = 100;
constexpr int kFaultsPerScene = 10;
// Global setup, parameter setup and four control changes come before the first press.
constexpr std::size_t kFirstCreate = 6;

// Everything of a random session: the scene and the control changes before the presses.
struct RandomSession {
  nlohmann::json scene;
  int theme;  // popup item number
  int reveal;
  bool motionBlur;
  int cornerJoint;
  bool secondCreate;
};

RandomSession MakeRandomSession(std::mt19937& random) {
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const bool flat = pick(0, 1) == 0;
  std::vector<PathKey> keys;
  const int count = pick(2, 6);
  for (int i = 0; i < count; ++i) {
    keys.push_back({i * 0.5 + pick(0, 2) * 0.04, static_cast<double>(pick(0, 1900)),
                    static_cast<double>(pick(0, 1000)),
                    flat ? 0.0 : static_cast<double>(pick(-800, 800))});
  }
  RandomSession session{PathScene(keys, pick(0, 2), pick(0, 2)), 0, 0, false, 0, false};
  // Single Color, Gradient, Hue Shift, Random, or a palette (items 6 to 35).
  const int themes[] = {1, 2, 3, 4, pick(6, 35)};
  session.theme = themes[pick(0, 4)];
  const int reveals[] = {1, 3, 4, 5, 6};  // None, Linear, Ease, Ease In, Ease Out
  session.reveal = reveals[pick(0, 4)];
  session.motionBlur = pick(0, 1) == 1;
  session.cornerJoint = pick(1, 3);  // 3: neither corner pin is installed
  if (session.cornerJoint == 3) {
    session.scene["host"]["installedEffects"] = nlohmann::json::array();
    session.cornerJoint = pick(1, 2);
  }
  session.secondCreate = pick(0, 1) == 1;
  return session;
}

// The project as the dump shows it, less the controls' hidden flags, which every parameter
// change may set and which are no part of the rig.
std::string ProjectText(const sim::Project& project) {
  nlohmann::ordered_json dump = sim::DumpProject(project, {});
  for (auto& item : dump["items"]) {
    if (!item.contains("layers")) {
      continue;
    }
    for (auto& layer : item["layers"]) {
      for (auto& effect : layer["effects"]) {
        for (auto& param : effect["params"]) {
          param.erase("hidden");
        }
      }
    }
  }
  return dump.dump();
}

struct SessionRun {
  std::vector<PF_Err> results;
  std::vector<long> callsAfter;           // host calls counted when each command returned
  std::vector<std::string> projectAfter;  // the project after each command
};

SessionRun RunSession(sim::Session& session, const RandomSession& plan,
                      const sim::FaultPlan& faults) {
  LoadScene(session, plan.scene);
  session.SetFaults(faults);
  std::vector<std::function<PF_Err()>> commands = {
      [&] { return session.GlobalSetup(); },
      [&] { return session.ParamsSetup(); },
      [&] {
        session.SetParamValue(ControlNamed(session, "Color Theme"), plan.theme);
        return session.ChangeParam(ControlNamed(session, "Color Theme"));
      },
      [&] {
        session.SetParamValue(ControlNamed(session, "Reveal Animation"), plan.reveal);
        return session.ChangeParam(ControlNamed(session, "Reveal Animation"));
      },
      [&] {
        session.SetParamValue(ControlNamed(session, "Motion Blur"), plan.motionBlur);
        return session.ChangeParam(ControlNamed(session, "Motion Blur"));
      },
      [&] {
        session.SetParamValue(ControlNamed(session, "Corner Joint"), plan.cornerJoint);
        return session.ChangeParam(ControlNamed(session, "Corner Joint"));
      },
      [&] { return session.ChangeParam(CreateButton(session)); },
  };
  if (plan.secondCreate) {
    commands.push_back([&] { return session.ChangeParam(CreateButton(session)); });
  }
  SessionRun run;
  for (const auto& command : commands) {
    run.results.push_back(command());
    run.callsAfter.push_back(session.HostCalls());
    run.projectAfter.push_back(ProjectText(session.HostProject()));
    if (run.results.back() != PF_Err_NONE) {
      break;
    }
  }
  return run;
}

bool IsRelease(const std::string& call) {
  return call == "ReleaseSuite" || call == "AEGP_EndUndoGroup" ||
         call.starts_with("AEGP_Dispose") || call == "host_unlock_handle" ||
         call == "host_dispose_handle";
}

// Checks one faulty session against the reference run of the same scene.
void CheckFaultySession(const sim::Session& session, const SessionRun& run,
                        const SessionRun& reference, A_Err injected, long failAt) {
  ExpectNothingHeld(session);
  for (const sim::UndoGroup& group : session.HostProject().UndoGroups()) {
    EXPECT_TRUE(group.closed);
  }
  const std::vector<std::string>& log = session.CallLog();
  for (std::size_t c = 0; c < run.results.size(); ++c) {
    const PF_Err result = run.results[c];
    // A global setup whose handle could not be made installs no record, and a press without
    // one cannot run.
    const bool noRecord = session.GlobalData() == nullptr && c >= kFirstCreate &&
                          result == PF_Err_INTERNAL_STRUCT_DAMAGED;
    EXPECT_TRUE(result == PF_Err_NONE || result == injected ||
                result == PF_Err_BAD_CALLBACK_PARAM || noRecord)
        << "command " << c << " returned " << result;
    if (result == PF_Err_NONE) {
      continue;
    }
    const long begin = c == 0 ? 0 : run.callsAfter[c - 1];
    const long end = run.callsAfter[c];
    // The failing call (or the refused acquisition) of this command ends it: only releases follow.
    long failed = failAt;
    if (failed == 0) {
      for (long i = begin; i < end; ++i) {
        if (log[static_cast<std::size_t>(i)] == "AcquireSuite") {
          failed = i + 1;  // the last acquisition of the command is the refused one
        }
      }
    }
    if (failed > begin && failed <= end && c > 1) {
      for (long i = failed; i < end; ++i) {
        EXPECT_TRUE(IsRelease(log[static_cast<std::size_t>(i)]))
            << "command " << c << ", call " << i + 1
            << " after the failure: " << log[static_cast<std::size_t>(i)];
      }
    }
    // A Create that failed before opening its undo group changed nothing.
    bool opened = false;
    for (long i = begin; i < end; ++i) {
      opened =
          opened || (log[static_cast<std::size_t>(i)] == "AEGP_StartUndoGroup" && i + 1 != failAt);
    }
    if (!opened && c >= kFirstCreate && c < reference.projectAfter.size()) {
      EXPECT_TRUE(run.projectAfter[c] == reference.projectAfter[c - 1])
          << "command " << c << " failed before its undo group and changed the project";
    }
  }
}

TEST(RandomHostFaults, EveryFailureLeavesTheProjectSoundAndNothingHeld) {
  const ScopedEnvironment zone("TZ", "UTC");
  const ScopedEnvironment clock(kClockVariable, std::to_string(kClock));
  // Suites a session asks for; one of them is taken away per scene.
  const std::vector<std::pair<std::string, int32_t>> suites = {
      {"AEGP PF Interface Suite", 1},   {"AEGP Utility Suite", 7},
      {"AEGP Utility Suite", 11},       {"AEGP Layer Suite", 13},
      {"AEGP Comp Suite", 15},          {"AEGP Item Suite", 13},
      {"AEGP Proj Suite", 9},           {"AEGP Footage Suite", 11},
      {"AEGP Stream Suite", 7},         {"AEGP Stream Suite", 9},
      {"AEGP Dynamic Stream Suite", 2}, {"AEGP Dynamic Stream Suite", 5},
      {"AEGP Keyframe Suite", 4},       {"AEGP Effect Suite", 2},
      {"AEGP Layer Mask Suite", 5},     {"AEGP Mask Outline Suite", 3},
      {"PF Param Utils Suite", 3},      {"PF Handle Suite", 2}};

  std::mt19937 random(20240305);
  long sessions = 0;
  std::set<std::string> failedCalls;
  std::set<std::pair<int, long>> failurePoints;
  for (int s = 0; s < kScenes; ++s) {
    const RandomSession plan = MakeRandomSession(random);
    SCOPED_TRACE("scene " + std::to_string(s) + ": " + plan.scene.dump());
    SessionRun reference;
    std::vector<std::string> referenceLog;
    {
      sim::Session session(CHAINRIG_EFFECT_PATH);
      reference = RunSession(session, plan, {});
      ASSERT_EQ(std::count(reference.results.begin(), reference.results.end(), PF_Err_NONE),
                static_cast<long>(reference.results.size()));
      referenceLog = session.CallLog();
      ExpectNothingHeld(session);
    }
    const long total = static_cast<long>(referenceLog.size());
    for (int f = 0; f < kFaultsPerScene; ++f) {
      const long failAt = std::uniform_int_distribution<long>(1, total)(random);
      SCOPED_TRACE("fail at " + std::to_string(failAt) + ": " +
                   referenceLog[static_cast<std::size_t>(failAt - 1)]);
      sim::Session session(CHAINRIG_EFFECT_PATH);
      sim::FaultPlan faults;
      faults.failAt = failAt;
      faults.failCode = kInjected;
      const SessionRun run = RunSession(session, plan, faults);
      ASSERT_TRUE(session.FaultReached());
      CheckFaultySession(session, run, reference, kInjected, failAt);
      failedCalls.insert(referenceLog[static_cast<std::size_t>(failAt - 1)]);
      failurePoints.insert({s, failAt});
      ++sessions;
    }
    {
      const auto& withheld =
          suites[std::uniform_int_distribution<std::size_t>(0, suites.size() - 1)(random)];
      SCOPED_TRACE("without " + withheld.first + " v" + std::to_string(withheld.second));
      sim::Session session(CHAINRIG_EFFECT_PATH);
      sim::FaultPlan faults;
      faults.withheldSuites = {withheld};
      const SessionRun run = RunSession(session, plan, faults);
      CheckFaultySession(session, run, reference, PF_Err_BAD_CALLBACK_PARAM, 0);
      failedCalls.insert("without " + withheld.first);
      ++sessions;
    }
  }
  std::cout << "random host faults: " << sessions << " sessions, " << failurePoints.size()
            << " distinct failure points, " << failedCalls.size()
            << " distinct failing calls and withheld suites\n";
}

}  // namespace
}  // namespace chainrig::testing
