// A scene's control values checked against the controls the effect registered, and set.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/host/session.h"

namespace chainrig::sim {

struct ControlValue {
  PF_ParamIndex index = 0;
  Value value;  // of the control's kind (ControlKind)
};

// Control values by exact control name, checked against the registered controls, in index order.
// Throws SceneError naming field.name for an unknown control or item, a separator item, a value
// of the wrong kind or out of range, and a change to a disabled control: for a value of the
// right form, in the words the host's parameter state refuses it with (ValueRefusal).
std::vector<ControlValue> ResolveControls(const nlohmann::json& controls, const std::string& field,
                                          const std::vector<PF_ParamDef>& registered);

// Sets each value on the effect instance; returns the indices whose value changed, in index order,
// one parameter change to deliver for each.
std::vector<PF_ParamIndex> ApplyControls(Session& session, const std::vector<ControlValue>& values);

// The index of the button with that label, or 0.
PF_ParamIndex ButtonIndex(const std::vector<PF_ParamDef>& registered, const std::string& label);

}  // namespace chainrig::sim
