// The scene: the project as the user has it before pressing Create, the control values and what
// the user does next. Loading builds the project model; the control values are checked and
// applied after parameter setup, when the controls are known.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/project.h"

namespace sim {

class Session;

// A refused scene. The message starts with the field, e.g. "project.comps[0].width: ...".
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& field, const std::string& problem)
      : std::runtime_error(field + ": " + problem), field_(field) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

struct PressAction {
  enum class Kind { kCreate, kSet, kRename, kMoveKey };
  Kind kind = Kind::kCreate;
  std::string field;    // where it stands in the scene, e.g. "press[1]"
  nlohmann::json set;   // kSet: control values by control name
  A_long layerUid = 0;  // kRename, kMoveKey: the layer, found by its name in the scene
  std::string to;       // kRename: the new name
  A_long key = 0;       // kMoveKey: 1-based Position key
  double time = 0.0;    // kMoveKey: new key time, composition time
};

struct Scene {
  A_short versionMajor = 13;
  A_short versionMinor = 1;
  Project project;
  nlohmann::json controls = nlohmann::json::object();
  std::vector<PressAction> press;
};

// Throws SceneError for text that is not JSON, a missing or malformed field, sizes the host
// refuses, unknown items or effects, and a scene in which not exactly one layer has the effect.
Scene LoadScene(const std::string& text);

struct ControlValue {
  PF_ParamIndex index = 0;
  PF_ParamType type = PF_Param_SLIDER;
  double number = 0.0;  // sliders, float sliders, checkboxes (0 or 1), popups (item number)
  PF_Pixel color{};
};

// Control values by exact control name, checked against the registered controls, in index order.
// Throws SceneError naming field.name for an unknown control or item, a separator item, a value
// of the wrong kind or out of range, and a change to a disabled control.
std::vector<ControlValue> ResolveControls(const nlohmann::json& controls, const std::string& field,
                                          const std::vector<PF_ParamDef>& registered);

// Sets each value on the effect instance; returns the indices whose value changed, in index order,
// one parameter change to deliver for each.
std::vector<PF_ParamIndex> ApplyControls(Session& session, const std::vector<ControlValue>& values);

// The index of the button with that label, or 0.
PF_ParamIndex ButtonIndex(const std::vector<PF_ParamDef>& registered, const std::string& label);

// Carries out a rename or a key move as the user would; throws SceneError naming the action.
void ApplyEdit(Project& project, const PressAction& action);

}  // namespace sim
