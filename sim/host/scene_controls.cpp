#include "sim/host/scene_controls.h"

#include <algorithm>
#include <cstring>

#include "sim/host/param_state.h"
#include "sim/io/json_reader.h"
#include "sim/io/scene.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

std::string ItemsText(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    if (item != kSeparatorItem) {
      all += (all.empty() ? "" : ", ") + Quoted(item);
    }
  }
  return all;
}

}  // namespace

std::vector<ControlValue> ResolveControls(const nlohmann::json& controls, const std::string& field,
                                          const std::vector<PF_ParamDef>& registered) {
  const JsonField all = JsonField(controls, DocumentKind::kScene, field).Object();
  std::vector<ControlValue> values;
  for (const auto& entry : controls.items()) {
    const std::string& name = entry.key();
    const JsonField f = all.Member(name);
    const nlohmann::json& v = f.value();
    auto it = std::find_if(registered.begin(), registered.end(),
                           [&](const PF_ParamDef& d) { return !name.empty() && name == d.name; });
    if (it == registered.end()) {
      std::vector<std::string> names;
      for (const PF_ParamDef& d : registered) {
        if (d.name[0] != '\0') {
          names.push_back(d.name);
        }
      }
      f.Fail(names.empty() ? std::string("unknown control")
                           : "unknown control; did you mean " + Quoted(Nearest(name, names)) + "?");
    }
    const PF_ParamDef& def = *it;
    ControlValue value;
    value.index = static_cast<PF_ParamIndex>(it - registered.begin()) + 1;
    value.type = def.param_type;
    double defaultValue = 0.0;
    switch (def.param_type) {
      case PF_Param_SLIDER:
        value.number = static_cast<double>(f.Whole(def.u.sd.valid_min, def.u.sd.valid_max));
        defaultValue = def.u.sd.dephault;
        break;
      case PF_Param_FLOAT_SLIDER:
        value.number = f.Ranged(def.u.fs_d.valid_min, def.u.fs_d.valid_max);
        defaultValue = def.u.fs_d.dephault;
        break;
      case PF_Param_CHECKBOX:
        value.number = f.Flag() ? 1.0 : 0.0;
        defaultValue = def.u.bd.dephault;
        break;
      case PF_Param_POPUP: {
        const std::vector<std::string> items = PopupItems(def);
        long long n = 0;
        if (v.is_string()) {
          const std::string item = v.get<std::string>();
          auto at = std::find(items.begin(), items.end(), item);
          if (item == kSeparatorItem || at == items.end()) {
            f.Fail("unknown item " + Quoted(item) + " (items: " + ItemsText(items) + ")");
          }
          n = (at - items.begin()) + 1;
        } else if (v.is_number()) {
          n = f.Whole(1, def.u.pd.num_choices);
        } else {
          f.Fail("must be an item text or a 1-based item number");
        }
        if (static_cast<std::size_t>(n) <= items.size() && items[n - 1] == kSeparatorItem) {
          f.Fail("item " + std::to_string(n) + " is a separator and cannot be chosen");
        }
        value.number = static_cast<double>(n);
        defaultValue = def.u.pd.dephault;
        break;
      }
      case PF_Param_COLOR: {
        const auto c = f.Channels(true);
        value.color = {static_cast<uint8_t>(c[3]), static_cast<uint8_t>(c[0]),
                       static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
        const PF_Pixel& d = def.u.cd.dephault;
        if ((def.ui_flags & PF_PUI_DISABLED) != 0 &&
            (d.alpha != value.color.alpha || d.red != value.color.red ||
             d.green != value.color.green || d.blue != value.color.blue)) {
          f.Fail("the control is disabled and cannot be changed");
        }
        break;
      }
      default:
        f.Fail("this control takes no value");
    }
    if (def.param_type != PF_Param_COLOR && (def.ui_flags & PF_PUI_DISABLED) != 0 &&
        value.number != defaultValue) {
      f.Fail("the control is disabled and cannot be changed");
    }
    values.push_back(value);
  }
  std::sort(values.begin(), values.end(),
            [](const ControlValue& a, const ControlValue& b) { return a.index < b.index; });
  return values;
}

std::vector<PF_ParamIndex> ApplyControls(Session& session,
                                         const std::vector<ControlValue>& values) {
  std::vector<PF_ParamIndex> changed;
  for (const ControlValue& v : values) {
    const PF_ParamDef now = session.Param(v.index);
    bool differs = false;
    switch (v.type) {
      case PF_Param_SLIDER:
        differs = now.u.sd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_FLOAT_SLIDER:
        differs = now.u.fs_d.value != v.number;
        break;
      case PF_Param_CHECKBOX:
        differs = now.u.bd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_POPUP:
        differs = now.u.pd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_COLOR:
        differs = std::memcmp(&now.u.cd.value, &v.color, sizeof v.color) != 0;
        break;
      default:
        break;
    }
    if (!differs) {
      continue;
    }
    if (v.type == PF_Param_COLOR) {
      session.SetParamValue(v.index, v.color);
    } else {
      session.SetParamValue(v.index, v.number);
    }
    changed.push_back(v.index);
  }
  return changed;
}

PF_ParamIndex ButtonIndex(const std::vector<PF_ParamDef>& registered, const std::string& label) {
  for (std::size_t i = 0; i < registered.size(); ++i) {
    const PF_ParamDef& d = registered[i];
    if (d.param_type == PF_Param_BUTTON && d.u.button_d.namesptr != nullptr &&
        label == d.u.button_d.namesptr) {
      return static_cast<PF_ParamIndex>(i + 1);
    }
  }
  return 0;
}

}  // namespace chainrig::sim
