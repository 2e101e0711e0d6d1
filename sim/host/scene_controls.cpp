/*
 * Turns a scene's JSON object of control values into checked entries and sets them on a session.
 * ResolveControls reads only the registered definitions and changes nothing, so several sets can
 * be checked before ApplyControls touches the instance. Both count controls from 1, in the order
 * they were registered.
 */
#include "sim/host/scene_controls.h"

#include <algorithm>

#include "sim/host/control_kinds.h"
#include "sim/io/json_reader.h"
#include "sim/io/scene.h"
#include "sim/model/nearest_name.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {

std::vector<ControlValue> ResolveControls(const nlohmann::json& controls, const std::string& field,
                                          const std::vector<PF_ParamDef>& registered) {
  const JsonField all = JsonField(controls, DocumentKind::kScene, field).Object();
  std::vector<ControlValue> values;
  for (const auto& entry : controls.items()) {
    const std::string& name = entry.key();
    const JsonField f = all.Member(name);
    // An empty key is refused here, as it would match any control without a name.
    auto it = std::find_if(registered.begin(), registered.end(),
                           [&](const PF_ParamDef& d) { return !name.empty() && name == d.name; });
    if (it == registered.end()) {
      std::vector<std::string> names;
      for (const PF_ParamDef& d : registered) {
        if (d.name[0] != '\0') {
          names.push_back(d.name);
        }
      }
      // Nearest is asked only when there is a name to suggest. The code below uses the found
      // control, so it relies on Fail not returning.
      f.Fail(names.empty() ? std::string("unknown control")
                           : "unknown control; did you mean " + Quoted(Nearest(name, names)) + "?");
    }
    const PF_ParamDef& def = *it;
    const ControlKind& kind = KindOf(def);
    ControlValue value;
    // The distance from the start counts from 0, so the first control gets 1.
    value.index = static_cast<PF_ParamIndex>(it - registered.begin()) + 1;
    value.value = kind.FromScene(f, def);
    // A scene's values are all resolved before any is set: a disabled control holds its default.
    if (const auto refusal = ValueRefusal(def, value.value, kind.Default(def))) {
      f.Fail(*refusal);
    }
    values.push_back(value);
  }
  // The JSON object yields its entries by name, while changes have to go out in the order of the
  // controls.
  std::sort(values.begin(), values.end(),
            [](const ControlValue& a, const ControlValue& b) { return a.index < b.index; });
  return values;
}

std::vector<PF_ParamIndex> ApplyControls(Session& session,
                                         const std::vector<ControlValue>& values) {
  std::vector<PF_ParamIndex> changed;
  for (const ControlValue& v : values) {
    const PF_ParamDef now = session.Param(v.index);
    const ControlKind& kind = KindOf(now);
    // A value the control already holds is skipped, so the effect is told of no change: a slider
    // at 50 that the scene sets to 50 is left out of the result.
    if (SameValue(kind.Holds(), kind.Read(now), v.value)) {
      continue;
    }
    session.SetParamValue(v.index, v.value);
    changed.push_back(v.index);
  }
  return changed;
}

PF_ParamIndex ButtonIndex(const std::vector<PF_ParamDef>& registered, const std::string& label) {
  for (std::size_t i = 0; i < registered.size(); ++i) {
    const PF_ParamDef& d = registered[i];
    // A button is found by the text on it, not by its name. The null test comes first, since a
    // string cannot be compared with a null pointer.
    if (d.param_type == PF_Param_BUTTON && d.u.button_d.namesptr != nullptr &&
        label == d.u.button_d.namesptr) {
      return static_cast<PF_ParamIndex>(i + 1);
    }
  }
  return 0;
}

}  // namespace chainrig::sim
