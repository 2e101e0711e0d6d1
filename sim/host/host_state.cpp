/*
 * Keeps one session's state and turns the handles an effect passes back into the objects they
 * stand for. A handle carries a tagged id rather than an address: the handle and reference makers
 * encode it, and the lookups decode it and search the project or the tables in refs_. A lookup
 * that fails goes through Refuse, which records the misuse under the name of the running function
 * and then throws. Leaks reads the same tables afterwards and reports what is still held. One
 * HostState exists at a time, and Current gives it to callbacks that receive no host pointer.
 */
#include "sim/host/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

// Set by the constructor and cleared by the destructor, so it is null whenever no session exists.
HostState* current = nullptr;

}  // namespace

HostState::HostState() {
  // The throw comes before current is set. A destructor does not run for an object whose
  // constructor threw, so the session that already exists stays current.
  if (current != nullptr) {
    throw std::logic_error("only one sim::Session may exist at a time");
  }
  current = this;
  // The box holds an encoded tag and not the address of a real context. The context handle is the
  // address of the box, which lies inside this object, so a copy of the state would still point
  // into the original.
  panel_.contextBox = reinterpret_cast<PF_Context*>(EncodeHandle<void*>(HandleTag::kContext, 1));
  panel_.context = &panel_.contextBox;
}

HostState::~HostState() {
  current = nullptr;
}

HostState* HostState::Current() {
  return current;
}

const char* HostState::RunningFunction() const {
  return running_ != nullptr ? running_ : "host";
}

void HostState::Misuse(const std::string& fn, const std::string& what) {
  misuses_.push_back(fn + ": " + what);
}

// Fail throws, so the misuse and the explanation have to be recorded before it. The name comes
// from running_, which is still set here because Running restores the outer name only during
// unwinding.
void HostState::Refuse(const std::string& what, A_Err code) {
  Misuse(RunningFunction(), what);
  calls_.Explain(what);
  Fail(code);
}

const char* HostState::Text(const char* text) {
  if (text == nullptr) {
    Refuse("null text", kErrBadArgument);
  }
  return text;
}

Item& HostState::ItemOf(AEGP_ItemH item) {
  auto id = DecodeHandle(HandleTag::kItem, item);
  Item* found = id ? project_.FindItem(static_cast<A_long>(*id)) : nullptr;
  // Two cases end here alike: a handle that decodes to no id, and an id the project does not know.
  if (found == nullptr) {
    Refuse(item == nullptr ? "null item handle" : "foreign item handle");
  }
  return *found;
}

Item& HostState::CompOf(AEGP_CompH comp) {
  auto id = DecodeHandle(HandleTag::kComp, comp);
  Item* found = id ? project_.FindItem(static_cast<A_long>(*id)) : nullptr;
  // Compositions are looked up among all items, so the type is checked as well; the id of a folder
  // or a solid would otherwise be found and used as a composition.
  if (found == nullptr || found->type != ItemType::kComp) {
    Refuse(comp == nullptr ? "null composition handle" : "foreign composition handle");
  }
  return *found;
}

Layer& HostState::LayerOf(AEGP_LayerH layer) {
  auto id = DecodeHandle(HandleTag::kLayer, layer);
  Layer* found = id ? project_.FindLayer(static_cast<A_long>(*id)) : nullptr;
  if (found == nullptr) {
    Refuse(layer == nullptr ? "null layer handle" : "foreign layer handle");
  }
  return *found;
}

StreamTable::Entry& HostState::StreamOf(AEGP_StreamRefH stream) {
  auto id = DecodeHandle(HandleTag::kStream, stream);
  auto* entry = id ? refs_.streams.Find(*id) : nullptr;
  if (entry == nullptr) {
    Refuse(stream == nullptr ? "null stream reference" : "foreign stream reference");
  }
  // Released entries can still be found in the table. That is how a reference used after its
  // release is told apart from a foreign one, and how the misuse can name what it once referred
  // to.
  if (entry->released) {
    Refuse("released stream reference (" + entry->what.Text() + ")");
  }
  return *entry;
}

Effect& HostState::EffectOf(AEGP_EffectRefH effect) {
  auto id = DecodeHandle(HandleTag::kEffect, effect);
  auto* entry = id ? refs_.effects.Find(*id) : nullptr;
  if (entry == nullptr) {
    Refuse(effect == nullptr ? "null effect reference" : "foreign effect reference");
  }
  if (entry->released) {
    Refuse("released effect reference (" + entry->what + ")");
  }
  // The entry holds the effect's uid and not a pointer, so the effect is searched for in the
  // project on each use.
  return *project_.FindEffect(entry->payload);
}

Mask& HostState::MaskOf(AEGP_MaskRefH mask) {
  auto id = DecodeHandle(HandleTag::kMask, mask);
  auto* entry = id ? refs_.masks.Find(*id) : nullptr;
  if (entry == nullptr) {
    Refuse(mask == nullptr ? "null mask reference" : "foreign mask reference");
  }
  if (entry->released) {
    Refuse("released mask reference (" + entry->what + ")");
  }
  return *project_.FindMask(entry->payload);
}

ValueRecord& HostState::OutlineOf(AEGP_MaskOutlineValH outline) {
  auto id = DecodeHandle(HandleTag::kOutline, outline);
  auto* entry = id ? refs_.values.Find(*id) : nullptr;
  // Values of every kind share one table, so an id that belongs to a number or a colour is refused
  // here as foreign; only mask values have an outline.
  if (entry == nullptr || !entry->payload.isMask) {
    Refuse(outline == nullptr ? "null mask outline" : "foreign mask outline");
  }
  if (entry->released) {
    Refuse("mask outline of a disposed stream value (" + entry->what + ")");
  }
  return entry->payload;
}

void HostState::CheckEffectRef(PF_ProgPtr effectRef) {
  if (effectRef != command_.inData.effect_ref) {
    Refuse(effectRef == nullptr ? "null effect_ref" : "foreign effect_ref");
  }
}

void HostState::CheckPlugin(AEGP_PluginID id) {
  // The registered flag is needed beside the comparison: id starts at 0, so a 0 passed before
  // registration would otherwise match.
  if (!plugin_.registered || id != plugin_.id) {
    Refuse("plug-in id " + std::to_string(id) + " was not registered", kErrBadArgument);
  }
}

void HostState::CheckProject(AEGP_ProjectH handle) {
  auto id = DecodeHandle(HandleTag::kProject, handle);
  // The host has one project, and its handle carries the id 1.
  if (!id || *id != 1) {
    Refuse(handle == nullptr ? "null project handle" : "foreign project handle");
  }
}

// These three handles are made from ids the project already holds and add no record, so there is
// nothing to release. A composition with id 7 has 7 in both its item handle and its composition
// handle, under different tags.
AEGP_ItemH HostState::ItemHandle(const Item& item) const {
  return EncodeHandle<AEGP_ItemH>(HandleTag::kItem, static_cast<uint64_t>(item.id));
}
AEGP_CompH HostState::CompHandle(const Item& comp) const {
  return EncodeHandle<AEGP_CompH>(HandleTag::kComp, static_cast<uint64_t>(comp.id));
}
AEGP_LayerH HostState::LayerHandle(const Layer& layer) const {
  return EncodeHandle<AEGP_LayerH>(HandleTag::kLayer, static_cast<uint64_t>(layer.uid));
}

// No spaces are added between the parts, so head and of must bring their own: "parameter " with
// its trailing space, then 2, then " of effect " and the quoted owner.
std::string StreamWhat::Text() const {
  std::string text = head;
  if (number != 0) {
    text += std::to_string(number);
  }
  if (quoted) {
    text += Quoted(subject.str());
  }
  if (of != nullptr) {
    text += of + Quoted(owner);
  }
  return text;
}

// The record keeps the stream's address, so the stream must stay where it is for as long as the
// reference is used. Each call adds an entry of its own, also for a stream that already has one,
// and each entry needs its own release.
AEGP_StreamRefH HostState::NewStreamRef(Stream& stream, StreamOrigin origin, A_long layerUid,
                                        StreamWhat what) {
  const uint64_t id = refs_.streams.Add({&stream, origin, layerUid}, std::move(what));
  return EncodeHandle<AEGP_StreamRefH>(HandleTag::kStream, id);
}

// The text is put together now, so a later leak or misuse shows the names as they were when the
// reference was taken.
AEGP_EffectRefH HostState::NewEffectRef(const Effect& effect) {
  std::string what = "effect " + Quoted(effect.name);
  if (const Layer* layer = project_.FindLayer(effect.layerUid)) {
    what += " on layer " + Quoted(layer->name);
  }
  const uint64_t id = refs_.effects.Add(effect.uid, what);
  return EncodeHandle<AEGP_EffectRefH>(HandleTag::kEffect, id);
}

// The streamId must be in the stream table, since its entry is read without a check to build the
// text. The record is added for every kind, even one that fills in nothing, so each value has to
// be disposed of.
void HostState::NewValue(uint64_t streamId, const Stream& stream, const Value& value,
                         AEGP_StreamValue2& out) {
  out = AEGP_StreamValue2{};
  out.streamH = EncodeHandle<AEGP_StreamRefH>(HandleTag::kStream, streamId);
  const bool isMask = stream.kind == ValueKind::kMask;
  // A mask's shape is stored in the record, and the effect gets only an outline handle with the
  // record's id. That is why the record is added before the switch.
  const uint64_t id = refs_.values.Add({streamId, &out, isMask, isMask ? value.mask : MaskShape{}},
                                       "value of " + refs_.streams.Find(streamId)->what.Text());
  switch (stream.kind) {
    case ValueKind::kOneD:
      out.val.one_d.value = value.n[0];
      break;
    case ValueKind::kTwoD:
      out.val.two_d = {value.n[0], value.n[1]};
      break;
    case ValueKind::kThreeD:
      out.val.three_d = {value.n[0], value.n[1], value.n[2]};
      break;
    case ValueKind::kColor:
      out.val.color = {value.n[0], value.n[1], value.n[2], value.n[3]};
      break;
    case ValueKind::kMask:
      out.val.mask = EncodeHandle<AEGP_MaskOutlineValH>(HandleTag::kOutline, id);
      break;
    default:
      break;
  }
}

Value HostState::ReadValue(const Stream& stream, const AEGP_StreamValue2& in) {
  // Starting from the stream's own value keeps the components its kind does not carry.
  Value value = stream.value;
  switch (stream.kind) {
    case ValueKind::kOneD:
      value.n[0] = in.val.one_d.value;
      break;
    case ValueKind::kTwoD:
      value.n[0] = in.val.two_d.x;
      value.n[1] = in.val.two_d.y;
      break;
    case ValueKind::kThreeD:
      value.n[0] = in.val.three_d.x;
      value.n[1] = in.val.three_d.y;
      value.n[2] = in.val.three_d.z;
      break;
    case ValueKind::kColor:
      // Colours are kept with alpha first, in n[0], then red, green and blue.
      value.n = {in.val.color.alpha, in.val.color.red, in.val.color.green, in.val.color.blue};
      break;
    case ValueKind::kMask:
      value.mask = OutlineOf(in.val.mask).shape;
      break;
    default:
      Refuse("stream " + Quoted(stream.matchName.str()) + " holds no value", kErrBadType);
  }
  // NaN and infinity are refused here, before the caller has a value it could store in the
  // project.
  for (double n : value.n) {
    if (!std::isfinite(n)) {
      Refuse("a value that is not a finite number", kErrBadArgument);
    }
  }
  return value;
}

// Composition time becomes layer time by taking off the layer's offset: 5 s in a composition is 3
// s in a layer with offset 2. A record without a layer, layerUid 0, keeps its time unchanged in
// either mode. An unknown mode fails the call without being recorded as a misuse.
double HostState::LayerTime(const StreamRecord& record, AEGP_LTimeMode mode,
                            const A_Time& time) const {
  const double seconds = Seconds(time);
  const Layer* layer = project_.FindLayer(record.layerUid);
  if (mode == AEGP_LTimeMode_CompTime && layer != nullptr) {
    return seconds - layer->offset;
  }
  if (mode != AEGP_LTimeMode_CompTime && mode != AEGP_LTimeMode_LayerTime) {
    Fail(kErrBadArgument);
  }
  return seconds;
}

// The inverse of LayerTime: layer time 3 with offset 2 gives composition time 5. Any mode other
// than composition time returns the layer time as it is.
double HostState::ToMode(const StreamRecord& record, AEGP_LTimeMode mode, double layerTime) const {
  const Layer* layer = project_.FindLayer(record.layerUid);
  return mode == AEGP_LTimeMode_CompTime && layer != nullptr ? layerTime + layer->offset
                                                             : layerTime;
}

void HostState::CopyName(const std::string& name, char* out, std::size_t size) {
  // One byte is kept for the terminator, so size must be at least 1. With size 8, "Segment 1" is
  // cut to the 7 bytes of "Segment". The cut counts bytes, not characters.
  const std::size_t n = std::min(name.size(), size - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

std::vector<Leak> HostState::Leaks() const {
  std::vector<Leak> leaks;
  refs_.streams.ForEachLive([&](uint64_t, const auto& e) {
    leaks.push_back({"stream reference", e.what.Text()});
  });
  refs_.values.ForEachLive([&](uint64_t, const auto& e) {
    leaks.push_back({"stream value", e.what});
  });
  refs_.effects.ForEachLive([&](uint64_t, const auto& e) {
    leaks.push_back({"effect reference", e.what});
  });
  refs_.masks.ForEachLive([&](uint64_t, const auto& e) { leaks.push_back({"mask", e.what}); });
  for (const auto& [handle, record] : memory_.handles) {
    // The installed global data is the host's to keep until setdown, so it does not count as a
    // leak of the effect.
    if (!record.disposed && handle != memory_.installedGlobal) {
      leaks.push_back({"handle", "handle of " + std::to_string(record.memory.size()) + " bytes"});
    }
  }
  panel_.drawObjects.ForEachLive([&](uint64_t, const auto& e) {
    leaks.push_back({"drawbot object", e.what});
  });
  suites_.AppendLeaks(leaks);
  for (const auto& [id, held] : render_.pixelCheckouts) {
    // A checked-in id stays in the map with false, so being present does not mean the pixels are
    // still held.
    if (held) {
      leaks.push_back({"checkout", "layer pixels of checkout " + std::to_string(id)});
    }
  }
  return leaks;
}

}  // namespace chainrig::sim
