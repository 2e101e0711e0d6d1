// The controls the library registered and the values of the effect instance. Values live in the
// instance's parameter streams, so the project suites and the commands see the same numbers.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/model/project.h"

namespace chainrig::sim {

class ParamState {
 public:
  // The definition as add_param received it, its texts copied into host-owned strings. Throws
  // ProjectError for a parameter type the host does not offer and a popup without items.
  void Add(const PF_ParamDef& def);
  const std::vector<PF_ParamDef>& Registered() const { return registered_; }
  // Forgets every registration, before the parameters are set up again.
  void Reset();
  PF_ParamIndex Count() const { return static_cast<PF_ParamIndex>(registered_.size()); }

  void SetUI(const PF_CustomUIInfo& info) { ui_ = info; }
  const PF_CustomUIInfo* UI() const { return ui_ ? &*ui_ : nullptr; }

  // Streams holding the registered defaults, parameter 1 first.
  std::vector<std::unique_ptr<Stream>> DefaultStreams() const;

  // params[] for a command: the input layer at 0, then each control with the instance's value.
  PF_ParamDef** Build(const Effect& instance, const PF_EffectWorld& input);

  // The registered definition of a control (1-based) holding the instance's value.
  PF_ParamDef Current(const Effect& instance, PF_ParamIndex index) const;
  // The index of the control of that exact name, or 0.
  PF_ParamIndex IndexOf(const std::string& name) const;

  // Setters check the value against the definition (ValueRefusal) and throw std::invalid_argument
  // naming the control. Set takes a value of the control's kind; numbers serve sliders, float
  // sliders, checkboxes (0 or 1) and popups (item number).
  void Set(Effect& instance, PF_ParamIndex index, const Value& value) const;
  void SetNumber(Effect& instance, PF_ParamIndex index, double value) const;
  void SetColor(Effect& instance, PF_ParamIndex index, PF_Pixel value) const;
  void SetPopupItem(Effect& instance, PF_ParamIndex index, const std::string& item) const;

  // PF_UpdateParamUI calls, in order, since the parameters were last set up.
  struct UiUpdate {
    PF_ParamIndex index;
    PF_ParamDef def;
  };
  void RecordUiUpdate(PF_ParamIndex index, const PF_ParamDef& def) {
    uiUpdates_.push_back({index, def});
  }
  const std::vector<UiUpdate>& UiUpdates() const { return uiUpdates_; }

 private:
  const PF_ParamDef& Def(PF_ParamIndex index) const;
  Stream& ValueStream(Effect& instance, PF_ParamIndex index) const;

  std::vector<PF_ParamDef> registered_;
  std::deque<std::string> texts_;
  std::optional<PF_CustomUIInfo> ui_;
  std::vector<PF_ParamDef> built_;
  std::vector<PF_ParamDef*> pointers_;
  std::vector<UiUpdate> uiUpdates_;
};

}  // namespace chainrig::sim
