// The state behind every host function of a session: the project, the call log, the fault plan's
// counter, the controls and the records of what the effect holds.
#pragma once

#include <string>
#include <vector>

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "sim/host/accounting.h"
#include "sim/host/call_recorder.h"
#include "sim/host/handle_codec.h"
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

  void Misuse(const std::string& fn, const std::string& what);
  // Records a misuse of the running function and throws its error; the misuse is also why the
  // call failed.
  [[noreturn]] void Refuse(const std::string& what, A_Err code = kErrBadHandle);
  [[noreturn]] static void Fail(A_Err code) { throw HostFunctionError{code}; }

  template <class T>
  T& Out(T* p) {
    if (p == nullptr) {
      Refuse("null result pointer", kErrBadArgument);
    }
    return *p;
  }
  const char* Text(const char* text);

  // Lookups of the handles the effect passes back; each records a misuse and throws for a null,
  // foreign or released handle.
  Item& ItemOf(AEGP_ItemH item);
  Item& CompOf(AEGP_CompH comp);
  Layer& LayerOf(AEGP_LayerH layer);
  StreamTable::Entry& StreamOf(AEGP_StreamRefH stream);
  Effect& EffectOf(AEGP_EffectRefH effect);
  Mask& MaskOf(AEGP_MaskRefH mask);
  ValueRecord& OutlineOf(AEGP_MaskOutlineValH outline);
  void CheckEffectRef(PF_ProgPtr effectRef);
  void CheckPlugin(AEGP_PluginID pluginId);
  void CheckProject(AEGP_ProjectH project);

  AEGP_ItemH ItemHandle(const Item& item) const;
  AEGP_CompH CompHandle(const Item& comp) const;
  AEGP_LayerH LayerHandle(const Layer& layer) const;
  AEGP_StreamRefH NewStreamRef(Stream& stream, StreamOrigin origin, A_long layerUid,
                               StreamWhat what);
  AEGP_EffectRefH NewEffectRef(const Effect& effect);
  // Fills a stream value the effect must dispose of.
  void NewValue(uint64_t streamId, const Stream& stream, const Value& value,
                AEGP_StreamValue2& out);
  // The value as the stream takes it.
  Value ReadValue(const Stream& stream, const AEGP_StreamValue2& in);
  double LayerTime(const StreamRecord& record, AEGP_LTimeMode mode, const A_Time& time) const;
  double ToMode(const StreamRecord& record, AEGP_LTimeMode mode, double layerTime) const;
  // Writes a name into a host-sized buffer, cut to fit.
  static void CopyName(const std::string& name, char* out, std::size_t size);

  std::vector<Leak> Leaks() const;
  const std::vector<std::string>& Misuses() const { return misuses_; }

  // What the suites keep between calls, each record with its own job.
  Project& HostProject() { return project_; }
  CallRecorder& Calls() { return calls_; }
  SuiteCounter& Suites() { return suites_; }
  ParamState& Params() { return params_; }
  CommandRecords& Command() { return command_; }
  ProjectRefs& Refs() { return refs_; }
  HandleStore& Memory() { return memory_; }
  RenderState& Rendering() { return render_; }
  PanelState& Panel() { return panel_; }
  Registration& Plugin() { return plugin_; }

 private:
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
