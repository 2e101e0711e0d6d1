// The records the substitute host keeps for a session: what the effect holds into the project,
// the command being sent, the render's worlds and checkouts, the panel, and the errors a host
// function fails with.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "sim/host/accounting.h"
#include "sim/host/handle_codec.h"
#include "sim/host/world.h"
#include "sim/io/canvas.h"
#include "sim/model/project.h"

namespace chainrig::sim {

// A host function's error; thrown inside the host only, turned into its result by HostCall. Not
// host/'s HostError, which carries a code up through the effect to its entry point.
struct HostFunctionError {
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

// The worlds a render reads and writes, and the layer checkouts of smart rendering: pre-render
// makes them, and render holds each one's pixels once until it checks them in.
class RenderState {
 public:
  World& Input() { return input_; }
  World& Output() { return output_; }

  void BeginPreRender() { made_.clear(); }
  void Made(A_long checkout) { made_.push_back(checkout); }
  bool WasMade(A_long checkout) const {
    return std::find(made_.begin(), made_.end(), checkout) != made_.end();
  }
  // False, holding nothing more, where its pixels are held already.
  bool HoldPixels(A_long checkout) {
    bool& held = held_[checkout];
    if (held) {
      return false;
    }
    held = true;
    return true;
  }
  void ReturnPixels(A_long checkout) { held_[checkout] = false; }
  void AppendLeaks(std::vector<Leak>& leaks) const {
    for (const auto& [checkout, held] : held_) {
      if (held) {
        leaks.push_back({"checkout", "layer pixels of checkout " + std::to_string(checkout)});
      }
    }
  }

 private:
  World input_{64, 36};
  World output_{64, 36};
  std::map<A_long, bool> held_;  // checkout id -> pixels held
  std::vector<A_long> made_;     // checkout ids made in pre-render
};

// The Effect Controls panel, and what drawing in it holds: the drawing reference, supplier and
// surface belong to the event being handled, told by its serial, and the images and paths drawing
// makes are references of their own.
class PanelState {
 public:
  PanelState()
      : contextBox_(reinterpret_cast<PF_Context*>(EncodeTagged<void*>(HandleTag::kContext, 1))),
        context_(&contextBox_) {}
  PanelState(const PanelState&) = delete;
  PanelState& operator=(const PanelState&) = delete;

  PF_ContextH Context() const { return context_; }
  Canvas& Pixels() { return canvas_; }
  void BeginEvent() {
    ++eventSerial_;
    inEvent_ = true;
  }
  void EndEvent() { inEvent_ = false; }
  // The serial of the event being handled; nothing between events.
  std::optional<uint64_t> Event() const {
    return inEvent_ ? std::optional<uint64_t>(eventSerial_) : std::nullopt;
  }
  RefTable<DrawObject>& Objects() { return drawObjects_; }
  const RefTable<DrawObject>& Objects() const { return drawObjects_; }

 private:
  Canvas canvas_{400, 120};
  PF_Context* contextBox_ = nullptr;  // what the context handle points to
  PF_ContextH context_ = nullptr;
  uint64_t eventSerial_ = 0;
  bool inEvent_ = false;
  RefTable<DrawObject> drawObjects_;
};

// The effect's registration with the host's project suites.
struct Registration {
  AEGP_PluginID id = 0;
  bool registered = false;
};

}  // namespace chainrig::sim
