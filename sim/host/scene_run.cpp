/*
 * Takes a session through a whole scene. OpenScene moves the project in; RunScene then applies the
 * effect, resolves the scene's values, delivers its controls and carries out the press list, and
 * reports the stage and action at which an error stopped it. The values can be resolved only after
 * parameter setup, because they are checked against the controls registered there.
 */
#include "sim/host/scene_run.h"

#include <string>
#include <utility>
#include <variant>

namespace chainrig::sim {

PF_Err ApplyEffect(Session& session) {
  const PF_Err err = session.GlobalSetup();
  // An effect that declines with a message may still return PF_Err_NONE, so callers have to look
  // at Message() as well.
  if (err != PF_Err_NONE || !session.Message().empty()) {
    return err;
  }
  return session.ParamsSetup();
}

PF_Err DeliverControls(Session& session, const std::vector<ControlValue>& values) {
  // ApplyControls sets all the values before the loop sends anything, so the effect sees them all
  // at its first change. After an error the remaining values stay set, though their changes were
  // not sent.
  for (const PF_ParamIndex index : ApplyControls(session, values)) {
    if (const PF_Err err = session.ChangeParam(index)) {
      return err;
    }
  }
  return PF_Err_NONE;
}

void OpenScene(Session& session, Scene& scene) {
  session.HostProject() = std::move(scene.project);
  session.SetHostVersion(scene.versionMajor, scene.versionMinor);
}

SceneRunEnd RunScene(Session& session, const Scene& scene, const SceneHooks& hooks) {
  if (const PF_Err err = ApplyEffect(session); err != PF_Err_NONE || !session.Message().empty()) {
    // The controls are the effect's: without them the scene's values cannot be told apart.
    const bool inGlobalSetup = session.LastCommand() == PF_Cmd_GLOBAL_SETUP;
    return {inGlobalSetup ? SceneStage::kGlobalSetup : SceneStage::kParamsSetup, 0, err};
  }
  const std::vector<PF_ParamDef>& registered = session.RegisteredParams();
  const std::vector<ControlValue> controls =
      ResolveControls(scene.controls, "controls", registered);
  // One slot for each press action, so that i serves both lists; slots of other actions stay
  // empty.
  std::vector<std::vector<ControlValue>> laterSets(scene.press.size());
  for (std::size_t i = 0; i < scene.press.size(); ++i) {
    if (const auto* set = std::get_if<PressSet>(&scene.press[i].act)) {
      laterSets[i] = ResolveControls(set->values, scene.press[i].field + ".set", registered);
    }
  }
  const PF_ParamIndex createIndex = ButtonIndex(registered, "Create");

  if (const PF_Err err = DeliverControls(session, controls)) {
    return {SceneStage::kControls, 0, err};
  }
  for (std::size_t i = 0; i < scene.press.size(); ++i) {
    const PressAction& action = scene.press[i];
    PF_Err err = PF_Err_NONE;
    if (std::holds_alternative<PressCreate>(action.act)) {
      if (hooks.beforeCreate) {
        hooks.beforeCreate();
      }
      err = session.ChangeParam(createIndex);
      // Runs before err is looked at, so what beforeCreate began can be ended even when the
      // command fails.
      if (hooks.afterCreate) {
        hooks.afterCreate();
      }
    } else if (std::holds_alternative<PressSet>(action.act)) {
      err = DeliverControls(session, laterSets[i]);
    } else {
      // An edit reports failure by throwing, so err stays PF_Err_NONE here.
      ApplyEdit(session.HostProject(), action);
    }
    if (err != PF_Err_NONE) {
      return {SceneStage::kPress, i, err};
    }
  }
  return {};
}

}  // namespace chainrig::sim
