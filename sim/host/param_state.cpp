#include "sim/host/param_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "chainrig/effect_identity.h"
#include "sim/model/installed_effects.h"
#include "sim/model/number_text.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

ValueKind KindOf(PF_ParamType type) {
  switch (type) {
    case PF_Param_SLIDER:
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_CHECKBOX:
    case PF_Param_POPUP:
      return ValueKind::kOneD;
    case PF_Param_COLOR:
      return ValueKind::kColor;
    default:
      return ValueKind::kNoData;
  }
}

std::string Label(const PF_ParamDef& def, PF_ParamIndex index) {
  return def.name[0] != '\0' ? std::string(def.name) : "control " + std::to_string(index);
}

uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

std::vector<std::string> PopupItems(const PF_ParamDef& def) {
  std::vector<std::string> items;
  if (def.param_type != PF_Param_POPUP || def.u.pd.namesptr == nullptr) {
    return items;
  }
  std::string all = def.u.pd.namesptr;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = all.find('|', start);
    items.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) {
      break;
    }
    start = bar + 1;
  }
  return items;
}

void ParamState::Reset() {
  registered_.clear();
  texts_.clear();
  ui_.reset();
  uiUpdates.clear();
}

void ParamState::Add(const PF_ParamDef& def) {
  PF_ParamDef copy = def;
  auto keep = [&](const A_char* text) -> const A_char* {
    if (text == nullptr) {
      return nullptr;
    }
    texts_.emplace_back(text);
    return texts_.back().c_str();
  };
  copy.name[PF_MAX_EFFECT_PARAM_NAME_LEN] = '\0';
  switch (def.param_type) {
    case PF_Param_CHECKBOX:
      copy.u.bd.nameptr = keep(def.u.bd.nameptr);
      break;
    case PF_Param_POPUP:
      copy.u.pd.namesptr = keep(def.u.pd.namesptr);
      if (copy.u.pd.namesptr == nullptr) {
        throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "a popup without items");
      }
      break;
    case PF_Param_BUTTON:
      copy.u.button_d.namesptr = keep(def.u.button_d.namesptr);
      break;
    case PF_Param_SLIDER:
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_COLOR:
    case PF_Param_GROUP_START:
    case PF_Param_GROUP_END:
      break;
    default:
      throw ProjectError(PF_Err_UNRECOGNIZED_PARAM_TYPE,
                         "parameter type " + std::to_string(def.param_type));
  }
  registered_.push_back(copy);
}

std::vector<std::unique_ptr<Stream>> ParamState::DefaultStreams() const {
  std::vector<std::unique_ptr<Stream>> streams;
  for (std::size_t i = 0; i < registered_.size(); ++i) {
    const PF_ParamDef& def = registered_[i];
    Value value;
    switch (def.param_type) {
      case PF_Param_SLIDER:
        value.n[0] = def.u.sd.value;
        break;
      case PF_Param_FLOAT_SLIDER:
        value.n[0] = def.u.fs_d.value;
        break;
      case PF_Param_CHECKBOX:
        value.n[0] = def.u.bd.value;
        break;
      case PF_Param_POPUP:
        value.n[0] = def.u.pd.value;
        break;
      case PF_Param_COLOR: {
        const PF_Pixel& p = def.u.cd.value;
        value.n = {p.alpha / 255.0, p.red / 255.0, p.green / 255.0, p.blue / 255.0};
        break;
      }
      default:
        break;
    }
    streams.push_back(MakeStream(ParamMatchName(chainrig::kEffectMatchName, i + 1), def.name,
                                 KindOf(def.param_type), value));
    streams.back()->timeVarying = (def.flags & PF_ParamFlag_CANNOT_TIME_VARY) == 0;
  }
  return streams;
}

const PF_ParamDef& ParamState::Def(PF_ParamIndex index) const {
  if (index < 1 || index > Count()) {
    throw std::invalid_argument("no control with index " + std::to_string(index));
  }
  return registered_[index - 1];
}

Stream& ParamState::ValueStream(Effect& instance, PF_ParamIndex index) const {
  if (index < 1 || index > static_cast<PF_ParamIndex>(instance.params.size())) {
    throw std::invalid_argument("the instance has no parameter " + std::to_string(index));
  }
  return *instance.params[index - 1];
}

PF_ParamDef ParamState::Current(const Effect& instance, PF_ParamIndex index) const {
  PF_ParamDef def = Def(index);
  if (index > static_cast<PF_ParamIndex>(instance.params.size())) {
    return def;
  }
  const Stream& stream = *instance.params[index - 1];
  const double v = stream.value.n[0];
  switch (def.param_type) {
    case PF_Param_SLIDER:
      def.u.sd.value = static_cast<A_long>(std::lround(v));
      break;
    case PF_Param_FLOAT_SLIDER:
      def.u.fs_d.value = v;
      break;
    case PF_Param_CHECKBOX:
      def.u.bd.value = static_cast<A_long>(std::lround(v));
      break;
    case PF_Param_POPUP:
      def.u.pd.value = static_cast<A_long>(std::lround(v));
      break;
    case PF_Param_COLOR: {
      const auto& n = stream.value.n;
      def.u.cd.value = {Channel(n[0]), Channel(n[1]), Channel(n[2]), Channel(n[3])};
      break;
    }
    default:
      break;
  }
  return def;
}

PF_ParamDef** ParamState::Build(const Effect& instance, const PF_EffectWorld& input) {
  built_.assign(registered_.size() + 1, PF_ParamDef{});
  built_[0].param_type = PF_Param_LAYER;
  built_[0].u.ld = input;
  for (PF_ParamIndex i = 1; i <= Count(); ++i) {
    built_[i] = Current(instance, i);
  }
  pointers_.clear();
  for (PF_ParamDef& def : built_) {
    pointers_.push_back(&def);
  }
  return pointers_.data();
}

PF_ParamIndex ParamState::IndexOf(const std::string& name) const {
  if (name.empty()) {
    return 0;
  }
  for (std::size_t i = 0; i < registered_.size(); ++i) {
    if (name == registered_[i].name) {
      return static_cast<PF_ParamIndex>(i + 1);
    }
  }
  return 0;
}

void ParamState::SetNumber(Effect& instance, PF_ParamIndex index, double value) const {
  const PF_ParamDef& def = Def(index);
  const std::string label = Label(def, index);
  auto outside = [&](double lo, double hi) {
    throw std::invalid_argument(label + ": " + NumberText(value) + " is outside " + NumberText(lo) +
                                " to " + NumberText(hi));
  };
  const bool whole = std::isfinite(value) && value == std::floor(value);
  // A greyed-out control cannot be changed in the panel.
  if ((def.ui_flags & PF_PUI_DISABLED) != 0 && value != ValueStream(instance, index).value.n[0]) {
    throw std::invalid_argument(label + ": the control is disabled");
  }
  switch (def.param_type) {
    case PF_Param_SLIDER:
      if (!whole) {
        throw std::invalid_argument(label + ": " + NumberText(value) + " is not a whole number");
      }
      if (value < def.u.sd.valid_min || value > def.u.sd.valid_max) {
        outside(def.u.sd.valid_min, def.u.sd.valid_max);
      }
      break;
    case PF_Param_FLOAT_SLIDER:
      if (!std::isfinite(value) || value < def.u.fs_d.valid_min || value > def.u.fs_d.valid_max) {
        outside(def.u.fs_d.valid_min, def.u.fs_d.valid_max);
      }
      break;
    case PF_Param_CHECKBOX:
      if (value != 0.0 && value != 1.0) {
        throw std::invalid_argument(label + ": a checkbox takes 0 or 1");
      }
      break;
    case PF_Param_POPUP: {
      if (!whole || value < 1 || value > def.u.pd.num_choices) {
        outside(1, def.u.pd.num_choices);
      }
      const std::vector<std::string> items = PopupItems(def);
      const std::size_t at = static_cast<std::size_t>(value) - 1;
      if (at < items.size() && items[at] == kSeparatorItem) {
        throw std::invalid_argument(label + ": item " + NumberText(value) +
                                    " is a separator and cannot be chosen");
      }
      break;
    }
    default:
      throw std::invalid_argument(label + ": this control takes no number");
  }
  ValueStream(instance, index).value.n[0] = value;
}

void ParamState::SetColor(Effect& instance, PF_ParamIndex index, PF_Pixel value) const {
  const PF_ParamDef& def = Def(index);
  if (def.param_type != PF_Param_COLOR) {
    throw std::invalid_argument(Label(def, index) + ": this control takes no colour");
  }
  ValueStream(instance, index).value.n = {value.alpha / 255.0, value.red / 255.0,
                                          value.green / 255.0, value.blue / 255.0};
}

void ParamState::SetPopupItem(Effect& instance, PF_ParamIndex index,
                              const std::string& item) const {
  const PF_ParamDef& def = Def(index);
  const std::vector<std::string> items = PopupItems(def);
  if (def.param_type != PF_Param_POPUP) {
    throw std::invalid_argument(Label(def, index) + ": this control has no items");
  }
  if (item == kSeparatorItem) {
    throw std::invalid_argument(Label(def, index) + ": a separator cannot be chosen");
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == item) {
      SetNumber(instance, index, static_cast<double>(i + 1));
      return;
    }
  }
  throw std::invalid_argument(Label(def, index) + ": no item " + Quoted(item));
}

}  // namespace chainrig::sim
