// The state behind every host function of a session, and the one way a host function is run:
// counted and logged, failed on purpose when the fault plan says so, its handles looked up, and
// nothing thrown past it.
#pragma once

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "sim/host/accounting.h"
#include "sim/host/call_recorder.h"
#include "sim/host/handle_codec.h"
#include "sim/host/param_state.h"
#include "sim/host/world.h"
#include "sim/io/canvas.h"
#include "sim/model/project.h"

namespace sim {

// A host function's error; thrown inside the host only, turned into its result by HostCall.
struct HostError {
  A_Err code;
};

constexpr A_Err kErrBadHandle = PF_Err_INTERNAL_STRUCT_DAMAGED;
constexpr A_Err kErrBadArgument = PF_Err_BAD_CALLBACK_PARAM;
constexpr A_Err kErrBadIndex = PF_Err_INVALID_INDEX;
constexpr A_Err kErrBadType = PF_Err_UNRECOGNIZED_PARAM_TYPE;
constexpr A_Err kErrSuiteNotFound = 0x53214664;  // 'S!Fd'

enum class StreamOrigin { kLayer, kEffectParam, kMaskPath };

struct StreamRecord {
  Stream* stream;
  StreamOrigin origin;
  A_long layerUid;  // the layer whose time the stream's keys are in; 0 for none
};

// How a stream reference is told in a leak or a misuse, kept in its parts: a large rig takes
// millions of references, and a text of its own for each would outweigh the rest of the entry.
// The text is the head, the number where there is one, the subject quoted where there is one,
// then `of` and the owner quoted where there is an owner: `stream "ADBE Position" of layer
// "Segment 1"`, `parameter 2 of effect "CC Power Pin"`.
struct StreamWhat {
  const char* head = "";
  A_long number = 0;  // 0: none
  bool quoted = false;
  SharedName subject;
  const char* of = nullptr;  // null: no owner
  std::string owner;

  std::string Text() const;
};

using StreamTable = RefTable<StreamRecord, StreamWhat>;

struct ValueRecord {
  uint64_t streamId;
  const void* address;  // where the effect keeps the value
  bool isMask;
  MaskShape shape;
};

struct HandleRecord {
  std::unique_ptr<void*> box;  // the PF_Handle is the address of this pointer
  std::vector<unsigned char> memory;
  bool disposed = false;
  int locks = 0;
};

enum class DrawObjectKind { kImage, kPath };

struct DrawObject {
  DrawObjectKind kind;
  A_long width = 0, height = 0;
  std::vector<unsigned char> bgra;
};

// What the effect holds into the project, each until it is released.
struct ProjectRefs {
  StreamTable streams;
  RefTable<ValueRecord> values;
  RefTable<A_long> effects;  // effect uid
  RefTable<A_long> masks;    // mask uid
};

// The command being sent and the records that go with it.
struct CommandRecords {
  PF_Cmd sent = -1;  // -1 between commands
  PF_InData inData{};
  PF_OutData outData{};
};

// Memory handed out as handles, and the global data the host keeps from global setup to setdown.
struct HandleStore {
  std::map<PF_Handle, HandleRecord> handles;
  PF_Handle installedGlobal = nullptr;
};

// The worlds a render reads and writes, and the layer checkouts of smart rendering.
struct RenderState {
  World input{64, 36};
  World output{64, 36};
  std::map<A_long, bool> pixelCheckouts;  // checkout id -> pixels held
  std::vector<A_long> layerCheckouts;     // checkout ids made in pre-render
};

// The Effect Controls panel, and what drawing in it holds during an event.
struct PanelState {
  Canvas canvas{400, 120};
  PF_Context* contextBox = nullptr;  // what the context handle points to
  PF_ContextH context = nullptr;
  uint64_t eventSerial = 0;  // drawing references are valid during one event only
  bool inEvent = false;
  RefTable<DrawObject> drawObjects;
};

// The effect's registration with the host's project suites.
struct Registration {
  AEGP_PluginID id = 0;
  bool registered = false;
};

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
  [[noreturn]] static void Fail(A_Err code) { throw HostError{code}; }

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

  Project project;
  CallRecorder calls;
  SuiteCounter suites;
  std::vector<std::string> misuses;
  ParamState params;
  CommandRecords command;
  ProjectRefs refs;
  HandleStore memory;
  RenderState render;
  PanelState panel;
  Registration plugin;

 private:
  const char* running_ = nullptr;
};

template <class Body>
A_Err RunGuarded(HostState& host, const char* fn, Body& body) noexcept {
  const HostState::Running running(host, fn);
  try {
    body(host);
    return PF_Err_NONE;
  } catch (const HostError& e) {
    return e.code;
  } catch (const ProjectError& e) {
    host.calls.Explain(e.what());
    return e.code();
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (const std::exception& e) {
    host.Misuse(fn, std::string("host fault: ") + e.what());
    host.calls.Explain(std::string("host fault: ") + e.what());
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

// The suite of a host function that belongs to none (an in_data callback).
inline constexpr const char* kNoSuite = "";

// Which suite, and which version of it, a call came through. A function serves every version of
// its suite, so the version is the one the effect holds (the latest acquired where it holds two).
struct CallSuite {
  static constexpr int32_t kHeldVersion = -1;
  // Implicit, so that a call site names its suite by the suite's kName alone.
  CallSuite(const char* suiteName, int32_t suiteVersion = kHeldVersion)  // NOLINT
      : name(suiteName), version(suiteVersion) {}
  const char* name;
  int32_t version;
};

inline A_Err EnterCall(HostState& host, const CallSuite& suite, const char* fn) {
  const int32_t version = suite.version == CallSuite::kHeldVersion
                              ? host.suites.HeldVersion(suite.name)
                              : suite.version;
  return host.calls.Enter(fn, suite.name, version);
}

// A counted host call: an injected failure returns before the call has any effect.
template <class Body>
A_Err HostCall(CallSuite suite, const char* fn, Body&& body) noexcept {
  HostState* host = HostState::Current();
  if (host == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  if (A_Err injected = EnterCall(*host, suite, fn)) {
    host->calls.Returned(injected);
    return injected;
  }
  const A_Err err = RunGuarded(*host, fn, body);
  host->calls.Returned(err);
  return err;
}

// A counted release or close: it happens whatever the fault plan says, which then only decides
// the result.
template <class Body>
A_Err HostRelease(CallSuite suite, const char* fn, Body&& body) noexcept {
  HostState* host = HostState::Current();
  if (host == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  const A_Err injected = EnterCall(*host, suite, fn);
  const A_Err err = RunGuarded(*host, fn, body);
  const A_Err result = injected != PF_Err_NONE ? injected : err;
  host->calls.Returned(result);
  return result;
}

}  // namespace sim
