/*
 * Plays the host to one effect library: it loads the library, finds the entry point and sends it
 * commands. The command methods all go through Send, which fills the input from the host state,
 * builds the parameter array, calls the library and then takes over what the command left behind.
 * The other methods mostly set or read parts of that same host state, so a value set between two
 * commands is seen by the second. Global setup and then parameter setup come before commands that
 * need controls.
 */
#include "sim/host/session.h"

#include <cstring>
#include <stdexcept>

#include "sim/host/host_call.h"
#include "sim/host/library_loader.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

constexpr A_long kPanelMargin = 8;

// Controls exist only once parameter setup is through, so the two setup commands get a null
// params, and so does About.
bool TakesParams(PF_Cmd cmd) {
  return cmd != PF_Cmd_ABOUT && cmd != PF_Cmd_GLOBAL_SETUP && cmd != PF_Cmd_PARAMS_SETUP;
}

}  // namespace

Session::Session(const std::string& effectLibraryPath) {
  try {
    host_ = std::make_unique<HostState>();
  } catch (const std::logic_error& e) {
    // A logic_error is not a runtime_error. Throwing it again as one lets a single catch cover
    // this and a LibraryError from the loading below.
    throw std::runtime_error(e.what());
  }
  library_ = std::make_unique<LoadedLibrary>(effectLibraryPath);
  // Symbol throws for a missing export, so entry_ is not null once the constructor is through.
  entry_ = reinterpret_cast<PF_EntryPointFunc>(library_->Symbol("EntryPointFunc"));

  PF_InData& in = host_->Command().inData;
  in.inter = InteractCallbacks();
  in.utils = UtilCallbacks();
  in.effect_ref = EncodeHandle<PF_ProgPtr>(1);
  // The version reported until SetHostVersion gives another one.
  in.version = {13, 1};
  // A step of 100 at 3000 units a second is a thirtieth of a second.
  in.time_step = 100;
  in.time_scale = 3000;
  in.pica_basicP = BasicSuiteTable();
}

Session::~Session() {
  // The library goes before the host state, so nothing of it can call into a host that is gone.
  library_.reset();
  host_.reset();
}

Project& Session::HostProject() {
  return host_->HostProject();
}
const Project& Session::HostProject() const {
  return host_->HostProject();
}

void Session::SetHostVersion(A_short major, A_short minor) {
  // The input data is kept between commands, so the new version is what the next command sees.
  host_->Command().inData.version = {major, minor};
}

void Session::SetFaults(FaultPlan plan) {
  host_->Calls().SetPlan(std::move(plan));
}

void Session::KeepCallLog(bool keep) {
  host_->Calls().KeepLog(keep);
}

void Session::ObserveCalls(std::function<void(const char* name)> observer) {
  host_->Calls().Observe(std::move(observer));
}

PF_Err Session::Send(PF_Cmd cmd, void* extra) {
  HostState& h = *host_;
  // Cleared so that Message() tells only what this command wrote, not what an earlier one left.
  std::memset(h.Command().outData.return_msg, 0, sizeof h.Command().outData.return_msg);
  // The installed handle goes out in both structures, so a command that leaves global_data alone
  // hands the same one back.
  h.Command().outData.global_data = h.Memory().Installed();
  PF_InData& in = h.Command().inData;
  in.global_data = h.Memory().Installed();
  in.width = h.Rendering().Input().Width();
  in.height = h.Rendering().Input().Height();
  PF_ParamDef** params =
      TakesParams(cmd) ? h.Params().Build(h.HostProject().Instance(), h.Rendering().Input().Def())
                       : nullptr;
  // Marks which command is running while the library calls back into the host; -1 after the call
  // means none is.
  h.Command().sent = cmd;
  h.Calls().BeginCommand();
  PF_Err result = PF_Err_NONE;
  try {
    result = entry_(cmd, &in, &h.Command().outData, params, &h.Rendering().Output().Def(), extra);
  } catch (...) {
    h.Misuse("EntryPointFunc", "an exception escaped command " + std::to_string(cmd));
    result = PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  h.Command().sent = -1;

  // These steps do not look at the result: after an error, global setdown still uninstalls the
  // global data and parameter setup still replaces the instance's streams.
  if (cmd == PF_Cmd_GLOBAL_SETUP && h.Command().outData.global_data != nullptr) {
    if (!h.Memory().Install(h.Command().outData.global_data)) {
      h.Misuse("PF_Cmd_GLOBAL_SETUP", "global data that is not a live host handle");
    }
  } else if (cmd == PF_Cmd_GLOBAL_SETDOWN) {
    h.Memory().Uninstall();
  } else if (cmd == PF_Cmd_PARAMS_SETUP) {
    h.HostProject().SetInstanceParams(h.Params().DefaultStreams());
  }
  last_ = result;
  lastCommand_ = cmd;
  // Only a parameter change has an index to remember; after other commands this is 0.
  lastChanged_ = cmd == PF_Cmd_USER_CHANGED_PARAM && extra != nullptr
                     ? static_cast<PF_UserChangedParamExtra*>(extra)->param_index
                     : 0;
  return result;
}

PF_Err Session::GlobalSetup() {
  return Send(PF_Cmd_GLOBAL_SETUP);
}
PF_Err Session::GlobalSetdown() {
  return Send(PF_Cmd_GLOBAL_SETDOWN);
}
PF_Err Session::About() {
  return Send(PF_Cmd_ABOUT);
}

PF_Err Session::ParamsSetup() {
  // Done before the command, whose callbacks add the controls one by one. Without it a second
  // setup of 5 controls would leave 10.
  host_->Params().Reset();
  return Send(PF_Cmd_PARAMS_SETUP);
}

PF_Err Session::UpdateParamsUI() {
  return Send(PF_Cmd_UPDATE_PARAMS_UI);
}

// Only announces a change and carries no value, so the new value has to be set first. The extra
// can live on the stack because Send returns only after the library has.
PF_Err Session::ChangeParam(PF_ParamIndex index) {
  PF_UserChangedParamExtra extra{index};
  return Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
}

PF_Err Session::Render() {
  return Send(PF_Cmd_RENDER);
}

PF_Err Session::SmartPreRender(PF_PreRenderExtra& extra) {
  // A caller may bring its own callbacks. The default is written into the caller's structure and
  // is still there afterwards.
  if (extra.cb == nullptr) {
    extra.cb = PreRenderCallbacks();
  }
  host_->Rendering().BeginPreRender();
  return Send(PF_Cmd_SMART_PRE_RENDER, &extra);
}

PF_Err Session::SmartRender() {
  PF_SmartRenderExtra extra{SmartRenderCallbacks()};
  return Send(PF_Cmd_SMART_RENDER, &extra);
}

PF_Err Session::Event(PF_EventExtra& extra) {
  if (extra.contextH == nullptr) {
    extra.contextH = host_->Panel().Context();
  }
  // Begin and end enclose the command. Send turns an exception from the library into an error
  // code, so the panel's event is ended in that case too.
  host_->Panel().BeginEvent();
  const PF_Err err = Send(PF_Cmd_EVENT, &extra);
  host_->Panel().EndEvent();
  return err;
}

// Only fills in a draw event; the caller passes it to Event. The frame starts at the margin and is
// as high as the control's own ui_height, or 20 when that is not positive or the index names no
// control: a height of 60 gives a bottom edge of 68, the fallback one of 28.
PF_EventExtra Session::DrawEvent(PF_ParamIndex index, A_long area) const {
  A_long height = 20;
  if (index >= 1 && index <= host_->Params().Count()) {
    const A_short uiHeight = host_->Params().Registered()[index - 1].ui_height;
    height = uiHeight > 0 ? uiHeight : height;
  }
  PF_EventExtra extra{};
  extra.contextH = host_->Panel().Context();
  extra.e_type = PF_Event_DRAW;
  extra.effect_win.index = index;
  extra.effect_win.area = area;
  extra.effect_win.current_frame = {kPanelMargin, kPanelMargin,
                                    host_->Panel().Pixels().Width() - kPanelMargin,
                                    kPanelMargin + height};
  return extra;
}

// The setters change the instance's stream and send nothing, so the effect learns of the new value
// with the next command that takes parameters.
void Session::SetParamValue(PF_ParamIndex index, double value) {
  host_->Params().SetNumber(host_->HostProject().Instance(), index, value);
}

// Without this overload an int argument would be ambiguous, as it converts equally well to double
// and to bool.
void Session::SetParamValue(PF_ParamIndex index, int value) {
  SetParamValue(index, static_cast<double>(value));
}

void Session::SetParamValue(PF_ParamIndex index, bool value) {
  // SetNumber would take true as 1 for a slider as well, so the type is checked here. Param throws
  // for an index that names no control.
  if (Param(index).param_type != PF_Param_CHECKBOX) {
    throw std::invalid_argument("control " + std::to_string(index) + " is not a checkbox");
  }
  SetParamValue(index, value ? 1.0 : 0.0);
}

void Session::SetParamValue(PF_ParamIndex index, PF_Pixel value) {
  host_->Params().SetColor(host_->HostProject().Instance(), index, value);
}

void Session::SetParamValue(PF_ParamIndex index, const Value& value) {
  host_->Params().Set(host_->HostProject().Instance(), index, value);
}

void Session::SetPopupItem(PF_ParamIndex index, const std::string& item) {
  host_->Params().SetPopupItem(host_->HostProject().Instance(), index, item);
}

PF_ParamDef Session::Param(PF_ParamIndex index) const {
  return host_->Params().Current(host_->HostProject().Instance(), index);
}

PF_ParamIndex Session::ParamIndex(const std::string& name) const {
  return host_->Params().IndexOf(name);
}

// This is the list itself, not a copy. ParamsSetup empties and refills it, so iterators and
// references to its entries must not be kept across one.
const std::vector<PF_ParamDef>& Session::RegisteredParams() const {
  return host_->Params().Registered();
}
const PF_CustomUIInfo* Session::RegisteredUI() const {
  return host_->Params().UI();
}
const std::vector<ParamState::UiUpdate>& Session::ParamUIUpdates() const {
  return host_->Params().UiUpdates();
}

// Before a command Send resets only the message and the global data, so other fields can still
// hold what an earlier command wrote.
const PF_OutData& Session::OutData() const {
  return host_->Command().outData;
}

std::string Session::Message() const {
  const char* msg = host_->Command().outData.return_msg;
  // The length is bounded because the library may have filled the array without a closing zero.
  return std::string(msg, strnlen(msg, PF_MAX_RETURN_MSG_LEN));
}

PF_Handle Session::GlobalData() const {
  return host_->Memory().Installed();
}

std::vector<Leak> Session::Leaks() const {
  return host_->Leaks();
}
std::vector<std::string> Session::Misuses() const {
  return host_->Misuses();
}
long Session::HostCalls() const {
  return host_->Calls().Calls();
}
bool Session::FaultReached() const {
  return host_->Calls().FaultReached();
}
const std::optional<CallFailure>& Session::FailedCall() const {
  return host_->Calls().FirstFailure();
}
const std::vector<std::string>& Session::CallLog() const {
  return host_->Calls().Log();
}

const std::vector<std::string>& Session::CallSuites() const {
  return host_->Calls().SuiteLog();
}

int Session::SuiteAcquisitions(const std::string& name, int32_t version) const {
  return host_->Suites().Acquisitions(name, version);
}
int Session::SuiteReleases(const std::string& name, int32_t version) const {
  return host_->Suites().Releases(name, version);
}

long Session::LiveHandles() const {
  return host_->Memory().Live();
}

Canvas& Session::Panel() {
  return host_->Panel().Pixels();
}
World& Session::InputWorld() {
  return host_->Rendering().Input();
}
World& Session::OutputWorld() {
  return host_->Rendering().Output();
}

// Both worlds get the same size. Send reads width and height from the input world, so the next
// command reports the new ones.
void Session::SetWorldSize(A_long width, A_long height) {
  host_->Rendering().Input().Resize(width, height);
  host_->Rendering().Output().Resize(width, height);
}

SPBasicSuite* Session::BasicSuite() const {
  return BasicSuiteTable();
}

}  // namespace chainrig::sim
