// One run of the effect library inside the substitute host: the commands as the host sends them,
// the instance's control values, and everything a test needs to see about what the effect did to
// the host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/host/accounting.h"
#include "sim/host/call_recorder.h"
#include "sim/host/param_state.h"
#include "sim/host/world.h"
#include "sim/io/canvas.h"
#include "sim/model/project.h"

namespace chainrig::sim {

class HostState;
class LoadedLibrary;

class Session {
 public:
  // Loads the library and finds its EntryPointFunc; throws LibraryError (library_loader.h) for a
  // library that does not load or lacks it, std::runtime_error when another Session exists.
  explicit Session(const std::string& effectLibraryPath);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Replace the project only before the first command: references the effect holds point into it.
  Project& HostProject();
  const Project& HostProject() const;
  void SetHostVersion(A_short major, A_short minor);  // default 13.1
  void SetFaults(FaultPlan plan);
  // Whether host calls from now on go into CallLog() and CallSuites(); they do unless turned off,
  // as the tool does, which needs only their number and the first that failed.
  void KeepCallLog(bool keep);
  // Told the name of each counted host call as the effect makes it; null for none.
  void ObserveCalls(std::function<void(const char* name)> observer);

  // Commands as the host sends them; each returns the entry point's result.
  PF_Err Send(PF_Cmd cmd, void* extra = nullptr);
  PF_Err GlobalSetup();
  PF_Err GlobalSetdown();
  PF_Err About();
  PF_Err ParamsSetup();
  PF_Err UpdateParamsUI();
  PF_Err ChangeParam(PF_ParamIndex index);  // after setting the value
  PF_Err Render();
  PF_Err SmartPreRender(PF_PreRenderExtra& extra);  // a null cb gets the host's callbacks
  PF_Err SmartRender();
  PF_Err Event(PF_EventExtra& extra);  // a null contextH gets the host's context
  // A draw event for a control's area in the panel (the About control's by default).
  PF_EventExtra DrawEvent(PF_ParamIndex index = 1, A_long area = PF_EA_CONTROL) const;

  // The instance's control values, index 1 to Count(). Setters check the value against the
  // registered definition and throw std::invalid_argument naming the control.
  void SetParamValue(PF_ParamIndex index, double value);  // slider, float slider, popup item
  void SetParamValue(PF_ParamIndex index, int value);
  void SetParamValue(PF_ParamIndex index, bool value);          // checkbox
  void SetParamValue(PF_ParamIndex index, PF_Pixel value);      // colour
  void SetParamValue(PF_ParamIndex index, const Value& value);  // of the control's kind
  void SetPopupItem(PF_ParamIndex index, const std::string& item);
  // The registered definition holding the current value.
  PF_ParamDef Param(PF_ParamIndex index) const;
  // The index of the control of that exact name, or 0.
  PF_ParamIndex ParamIndex(const std::string& name) const;
  // As add_param received them: element 0 is control 1. Texts point into host-owned strings.
  const std::vector<PF_ParamDef>& RegisteredParams() const;
  const PF_CustomUIInfo* RegisteredUI() const;
  const std::vector<ParamState::UiUpdate>& ParamUIUpdates() const;

  const PF_OutData& OutData() const;
  std::string Message() const;  // return_msg up to its zero
  PF_Err LastResult() const { return last_; }
  PF_Cmd LastCommand() const { return lastCommand_; }  // -1 before the first
  // The control of the last PF_Cmd_USER_CHANGED_PARAM sent, or 0.
  PF_ParamIndex LastChangedParam() const { return lastChanged_; }
  PF_Handle GlobalData() const;  // installed by global setup until setdown

  std::vector<Leak> Leaks() const;
  std::vector<std::string> Misuses() const;
  long HostCalls() const;
  bool FaultReached() const;
  // The first host call of the last command that returned an error, if one did.
  const std::optional<CallFailure>& FailedCall() const;
  // Every host call's name in order, while the log is kept (from the start unless turned off).
  const std::vector<std::string>& CallLog() const;
  // The suite of each call of CallLog(), "NAME:VERSION" ("" for an in_data callback).
  const std::vector<std::string>& CallSuites() const;
  int SuiteAcquisitions(const std::string& name, int32_t version) const;
  int SuiteReleases(const std::string& name, int32_t version) const;
  long LiveHandles() const;

  Canvas& Panel();  // the Effect Controls panel, 400 by 120
  World& InputWorld();
  World& OutputWorld();
  void SetWorldSize(A_long width, A_long height);  // both worlds, cleared

  // The basic suite as the effect receives it, for tests of the host itself.
  SPBasicSuite* BasicSuite() const;

 private:
  std::unique_ptr<HostState> host_;
  std::unique_ptr<LoadedLibrary> library_;
  PF_EntryPointFunc entry_ = nullptr;
  PF_Err last_ = PF_Err_NONE;
  PF_Cmd lastCommand_ = -1;
  PF_ParamIndex lastChanged_ = 0;
};

}  // namespace chainrig::sim
