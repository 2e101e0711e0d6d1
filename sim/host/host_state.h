// The state behind every host function of a session: the project, the call log and the fault
// plan, the suites held, the controls and the records of what the effect holds. A host function
// reaches the records through the operations here, each of which keeps its record's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "host/suites.h"
#include "sim/host/accounting.h"
#include "sim/host/call_recorder.h"
#include "sim/host/handle_codec.h"
#include "sim/host/handle_store.h"
#include "sim/host/host_records.h"
#include "sim/host/param_state.h"
#include "sim/model/project.h"

namespace chainrig::sim {

class HostState {
 public:
  HostState();
  ~HostState();
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  static HostState* Current();

  // The host function being run while one is: HostCall and HostRelease name it once, where the
  // function is defined, and every check below names it in the misuse it records.
  class Running {
   public:
    Running(HostState& host, const char* fn) : host_(host), outer_(host.running_) {
      host.running_ = fn;
    }
    ~Running() { host_.running_ = outer_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    HostState& host_;
    const char* outer_;
  };
  const char* RunningFunction() const;

  // A counted call begins: it is logged with the suite it came through, at `version` or, for
  // kHeldVersion, at the version of that suite the effect holds; the result is the fault plan's
  // error for the call, or PF_Err_NONE.
  static constexpr int32_t kHeldVersion = -1;
  A_Err BeginCall(const char* fn, const char* suite, int32_t version);
  void EndCall(A_Err result);

  // How a call fails. A misuse is the effect's fault and is kept for the test to see; the reason
  // a call fails, misuse or not, is kept with the command's first failure.
  void Misuse(const std::string& fn, const std::string& what);
  void Explain(std::string why);
  // Records a misuse of the running function and throws its error; the misuse is also why the
  // call failed.
  [[noreturn]] void Refuse(const std::string& what, A_Err code = kErrBadHandle);
  // Fails the running call for a reason of the host's own, which is no misuse.
  [[noreturn]] void Decline(std::string why, A_Err code);
  [[noreturn]] static void Fail(A_Err code) { throw HostFunctionError{code}; }

  template <class T>
  T& Out(T* p) {
    if (p == nullptr) {
      Refuse("null result pointer", kErrBadArgument);
    }
    return *p;
  }
  const char* Text(const char* text);

  // The suites the effect acquires and gives back, counted by name and version. One the host does
  // not offer, or the fault plan withholds, is not found; giving back one not held is refused.
  void AcquireSuite(const char* name, int32_t version, bool offered);
  void ReleaseSuite(const char* name, int32_t version);

  // The effect's registration: the id handed out is the one every project call is checked for.
  AEGP_PluginID RegisterPlugin();

  // Refuses a call allowed only `during` the command `wanted` while another is being sent.
  void RequireCommand(PF_Cmd wanted, const char* during);
  // The room left in out_data->return_msg from `buffer` on, or nothing for a buffer outside it.
  std::optional<std::size_t> MessageRoom(const char* buffer) const;

  // Lookups of the handles the effect passes back; each records a misuse and throws for a null,
  // foreign or released handle.
  Item& ItemOf(AEGP_ItemH item);
  Item& CompOf(AEGP_CompH comp);
  Layer& LayerOf(AEGP_LayerH layer);
  StreamTable::Entry& StreamOf(AEGP_StreamRefH stream);
  Effect& EffectOf(AEGP_EffectRefH effect);
  Mask& MaskOf(AEGP_MaskRefH mask);
  ValueRecord& OutlineOf(AEGP_MaskOutlineValH outline);
  HandleRecord& HandleOf(PF_Handle handle);
  void CheckEffectRef(PF_ProgPtr effectRef);
  void CheckPlugin(AEGP_PluginID pluginId);
  void CheckProject(AEGP_ProjectH project);

  AEGP_ItemH ItemHandle(const Item& item) const;
  AEGP_CompH CompHandle(const Item& comp) const;
  AEGP_LayerH LayerHandle(const Layer& layer) const;
  // References the effect must give back, each told by what it refers to in a leak or a misuse.
  AEGP_StreamRefH NewStreamRef(Stream& stream, StreamOrigin origin, A_long layerUid,
                               StreamWhat what);
  AEGP_EffectRefH NewEffectRef(const Effect& effect);
  AEGP_MaskRefH NewMaskRef(const Mask& mask, const Layer& layer);
  // Fills a stream value the effect must dispose of.
  void NewValue(uint64_t streamId, const Stream& stream, const Value& value,
                AEGP_StreamValue2& out);
  PF_Handle NewHandle(std::size_t size) { return memory_.New(size); }
  // An image or a path drawing makes, told by `what`.
  DRAWBOT_ObjectRef NewDrawObject(DrawObject object, std::string what);
  const DrawObject& DrawObjectOf(DRAWBOT_ObjectRef object);

  // Giving a reference back; each refuses one that is not live, as its lookup does.
  void Release(AEGP_StreamRefH stream);
  void Release(AEGP_EffectRefH effect);
  void Release(AEGP_MaskRefH mask);
  void Release(DRAWBOT_ObjectRef object);
  // The value the effect disposes of, found by its outline, else by where the effect keeps it,
  // else by its stream.
  void ReleaseValue(const AEGP_StreamValue2& value);

  // The value as the stream takes it.
  Value ReadValue(const Stream& stream, const AEGP_StreamValue2& in);
  double LayerTime(const StreamRecord& record, AEGP_LTimeMode mode, const A_Time& time) const;
  double ToMode(const StreamRecord& record, AEGP_LTimeMode mode, double layerTime) const;
  // Writes a name into a host-sized buffer, cut to fit.
  static void CopyName(const std::string& name, char* out, std::size_t size);

  std::vector<Leak> Leaks() const;
  const std::vector<std::string>& Misuses() const { return misuses_; }

  // Reached as the objects they are, whose own operations keep their rules: the project model
  // (a suite's work is the model's, a new layer or a moved item, and the model checks it), the
  // controls, the render's worlds and checkouts, and the panel.
  Project& HostProject() { return project_; }
  ParamState& Params() { return params_; }
  RenderState& Rendering() { return render_; }
  PanelState& Panel() { return panel_; }

 private:
  // The session sends the commands and shows a test what the effect did: it fills the command's
  // records, installs the global data and sets the fault plan, which no host function may.
  friend class Session;
  CallRecorder& Calls() { return calls_; }
  const SuiteCounter& Suites() const { return suites_; }
  CommandRecords& Command() { return command_; }
  HandleStore& Memory() { return memory_; }

  Project project_;
  CallRecorder calls_;
  SuiteCounter suites_;
  std::vector<std::string> misuses_;
  ParamState params_;
  CommandRecords command_;
  ProjectRefs refs_;
  HandleStore memory_;
  RenderState render_;
  PanelState panel_;
  Registration plugin_;
  const char* running_ = nullptr;
};

}  // namespace chainrig::sim
