/*
 * Keeps the parameter definitions an effect registers and moves values between them and the
 * streams of an effect instance. Add fills the list, DefaultStreams makes an instance's streams
 * from it, Build and Current write the instance's values into copies of the definitions, and the
 * setters change a stream and leave the definition alone. What differs between control types is
 * left to the ControlKind that KindOf picks. Indices count from 1, as 0 is the input layer, so
 * control i sits at i - 1 in both lists.
 */
#include "sim/host/param_state.h"

#include <stdexcept>

#include "chainrig/effect_identity.h"
#include "sim/host/control_kinds.h"
#include "sim/model/installed_effects.h"

namespace chainrig::sim {
namespace {

std::string Label(const PF_ParamDef& def, PF_ParamIndex index) {
  return def.name[0] != '\0' ? std::string(def.name) : "control " + std::to_string(index);
}

}  // namespace

// The registered definitions point into texts_, so both are emptied together. Copies made by Build
// or Current carry the same pointers and must not be read for their texts after this.
void ParamState::Reset() {
  registered_.clear();
  texts_.clear();
  ui_.reset();
  uiUpdates_.clear();
}

void ParamState::Add(const PF_ParamDef& def) {
  const ControlKind& kind = KindOf(def);
  PF_ParamDef copy = def;
  // Ends the name even when the library filled the whole array, because it is read as a C string
  // from here on.
  copy.name[PF_MAX_EFFECT_PARAM_NAME_LEN] = '\0';
  if (const A_char** text = kind.Text(copy)) {
    if (*text != nullptr) {
      // A deque leaves its elements in place when it grows, so the pointers stored for earlier
      // controls stay good. A vector would move the strings and break them.
      texts_.emplace_back(*text);
      *text = texts_.back().c_str();
    } else if (kind.TextMissing() != nullptr) {
      // Thrown before the push below, so a refused parameter takes up no index.
      throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, kind.TextMissing());
    }
  }
  registered_.push_back(copy);
}

std::vector<std::unique_ptr<Stream>> ParamState::DefaultStreams() const {
  std::vector<std::unique_ptr<Stream>> streams;
  for (std::size_t i = 0; i < registered_.size(); ++i) {
    const PF_ParamDef& def = registered_[i];
    const ControlKind& kind = KindOf(def);
    streams.push_back(MakeStream(ParamMatchName(chainrig::kEffectMatchName, i + 1), def.name,
                                 kind.Holds(), kind.Read(def)));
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
  // During parameter setup an instance can have fewer streams than there are controls. A control
  // without a stream keeps what was registered.
  if (index <= static_cast<PF_ParamIndex>(instance.params.size())) {
    KindOf(def).Write(def, instance.params[index - 1]->value);
  }
  return def;
}

PF_ParamDef** ParamState::Build(const Effect& instance, const PF_EffectWorld& input) {
  // Sized in full before any address is taken, since growing would move the entries: 3 controls
  // make 4. The returned array points into built_ and holds until the next Build.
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
  // Unnamed controls have an empty name, so an empty search would otherwise find the first of
  // them. Of two controls with one name, the first wins.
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

void ParamState::Set(Effect& instance, PF_ParamIndex index, const Value& value) const {
  const PF_ParamDef& def = Def(index);
  Stream& stream = ValueStream(instance, index);
  // The present value goes into the check too, and the stream is written only once there is no
  // refusal.
  if (const auto refusal = ValueRefusal(def, value, stream.value)) {
    throw std::invalid_argument(Label(def, index) + ": " + *refusal);
  }
  stream.value = value;
}

void ParamState::SetNumber(Effect& instance, PF_ParamIndex index, double value) const {
  const PF_ParamDef& def = Def(index);
  if (KindOf(def).Holds() != ValueKind::kOneD) {
    throw std::invalid_argument(Label(def, index) + ": this control takes no number");
  }
  Value number;
  number.n[0] = value;
  Set(instance, index, number);
}

void ParamState::SetColor(Effect& instance, PF_ParamIndex index, PF_Pixel value) const {
  const PF_ParamDef& def = Def(index);
  if (KindOf(def).Holds() != ValueKind::kColor) {
    throw std::invalid_argument(Label(def, index) + ": this control takes no colour");
  }
  Set(instance, index, ColorValue(value));
}

void ParamState::SetPopupItem(Effect& instance, PF_ParamIndex index,
                              const std::string& item) const {
  const PF_ParamDef& def = Def(index);
  if (def.param_type != PF_Param_POPUP) {
    throw std::invalid_argument(Label(def, index) + ": this control has no items");
  }
  const ItemChoice choice = ItemNumber(def, item);
  // Items count from 1, so 0 means that none was chosen and refusal says why.
  if (choice.number == 0) {
    throw std::invalid_argument(Label(def, index) + ": " + choice.refusal);
  }
  SetNumber(instance, index, choice.number);
}

}  // namespace chainrig::sim
