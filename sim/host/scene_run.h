// A scene run as the host runs it: the effect applied (global setup, then parameter setup), one
// change per control that differs from its default, then every action of the scene's press list.
// What the caller adds to it (a clock, progress, timing) it adds through the hooks.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "host/pf_types.h"
#include "sim/host/scene_controls.h"
#include "sim/host/session.h"
#include "sim/io/scene.h"

namespace chainrig::sim {

// What the host does when the effect is applied: global setup, then parameter setup. It stops
// after global setup when that ends with an error or leaves a message (the effect declining, as
// it does on a host older than it supports).
PF_Err ApplyEffect(Session& session);

// Sets each value on the instance and sends one parameter change per control whose value changed,
// in index order; stops at the first change that returns an error and returns it.
PF_Err DeliverControls(Session& session, const std::vector<ControlValue>& values);

// Hands the session the scene's project (moved out of the scene) and the host version the scene
// runs on. Only before the session's first command: references the effect holds point into it.
void OpenScene(Session& session, Scene& scene);

// Where a run ended.
enum class SceneStage {
  kGlobalSetup,  // global setup failed or declined
  kParamsSetup,  // parameter setup failed or declined
  kControls,     // a change of the scene's controls failed
  kPress,        // an action of the press list failed (SceneRunEnd::action)
  kDone,         // every action was carried out
};

struct SceneRunEnd {
  SceneStage stage = SceneStage::kDone;
  std::size_t action = 0;    // the press list's action, for kPress
  PF_Err err = PF_Err_NONE;  // what the command that ended the run returned
};

struct SceneHooks {
  // Just before each press of Create reaches the effect, and just after it returns.
  std::function<void()> beforeCreate;
  std::function<void()> afterCreate;
};

// Runs the scene OpenScene gave the session. A setup that fails or declines ends the run there; so
// does the first command that returns an error. Every control value of the scene is checked before
// the first change reaches the effect: throws SceneError for one the effect's controls refuse, and
// for an edit of the press list that cannot be carried out.
SceneRunEnd RunScene(Session& session, const Scene& scene, const SceneHooks& hooks = {});

}  // namespace chainrig::sim
