// The scene: the project as the user has it before pressing Create, the control values and what
// the user does next. Loading builds the project model; the control values are checked and
// applied after parameter setup, when the controls are known.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "host/pf_types.h"
#include "sim/io/document_error.h"
#include "sim/model/project.h"

namespace chainrig::sim {

// The actions of the press list. The edits name their layer as the scene does, found when loaded.
struct PressCreate {};
struct PressSet {
  nlohmann::json values;  // control values by control name
};
struct PressRename {
  A_long layerUid = 0;
  std::string to;
};
struct PressMoveKey {
  A_long layerUid = 0;
  A_long key = 0;     // 1-based Position key
  double time = 0.0;  // the key's new time, composition time
};

struct PressAction {
  std::string field;  // where it stands in the scene, e.g. "press[1]"
  std::variant<PressCreate, PressSet, PressRename, PressMoveKey> act;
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

// Carries out a rename or a key move as the user would; throws SceneError naming the action. The
// other actions are no edits and change nothing.
void ApplyEdit(Project& project, const PressAction& action);

}  // namespace chainrig::sim
