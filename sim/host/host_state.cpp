/*
 * Holds the state that one session's host functions work on, and turns the handles they receive
 * into project objects, references and memory. BeginCall opens a call, the lookups resolve its
 * handles, Refuse or Decline ends it early, and EndCall records the result. References, stream
 * values and drawing objects sit in tables whose entries are marked released rather than removed,
 * so that a late use can be named and Leaks can list what is still held. Host functions reach this
 * object through one current pointer, set by the constructor and cleared by the destructor.
 */
#include "sim/host/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

// The one existing host, or null; it is not owned here.
HostState* current = nullptr;

constexpr AEGP_PluginID kPluginId = 0x4B46;

}  // namespace

// The test comes before the assignment, and a constructor that throws runs no destructor, so a
// refused second host leaves the first one current.
HostState::HostState() {
  if (current != nullptr) {
    throw std::logic_error("only one sim::Session may exist at a time");
  }
  current = this;
}

HostState::~HostState() {
  current = nullptr;
}

HostState* HostState::Current() {
  return current;
}

// Outside a running host function a misuse is told under the name "host".
const char* HostState::RunningFunction() const {
  return running_ != nullptr ? running_ : "host";
}

void HostState::Misuse(const std::string& fn, const std::string& what) {
  misuses_.push_back(fn + ": " + what);
}

// A suite given with the held-version marker is logged with the version the effect holds at this
// moment. A result other than PF_Err_NONE is a failure to inject.
A_Err HostState::BeginCall(const char* fn, const char* suite, int32_t version) {
  return calls_.Enter(fn, suite, version == kHeldVersion ? suites_.HeldVersion(suite) : version);
}

void HostState::EndCall(A_Err result) {
  calls_.Returned(result);
}

void HostState::Explain(std::string why) {
  calls_.Explain(std::move(why));
}

// For a mistake of the effect: it is recorded as a misuse, explained in the call log, and ends the
// call. Fail does not return, which the callers rely on when they dereference right after a check.
void HostState::Refuse(const std::string& what, A_Err code) {
  Misuse(RunningFunction(), what);
  calls_.Explain(what);
  Fail(code);
}

// Ends the call as Refuse does but records no misuse, for a failure that a correct effect can
// meet.
void HostState::Decline(std::string why, A_Err code) {
  calls_.Explain(std::move(why));
  Fail(code);
}

const char* HostState::Text(const char* text) {
  if (text == nullptr) {
    Refuse("null text", kErrBadArgument);
  }
  return text;
}

void HostState::AcquireSuite(const char* name, int32_t version, bool offered) {
  // A suite the host lacks and one that is withheld give the same error, so the effect cannot tell
  // them apart. Neither counts as acquired.
  if (!offered || calls_.Withheld(name, version)) {
    Decline("suite " + std::string(name) + ":" + std::to_string(version) + " not offered",
            kErrSuiteNotFound);
  }
  suites_.Acquired(name, version);
}

void HostState::ReleaseSuite(const char* name, int32_t version) {
  if (!suites_.Released(name, version)) {
    Refuse(std::string(name) + " v" + std::to_string(version) + " is not held", kErrSuiteNotFound);
  }
}

// Registering again gives the same id. CheckPlugin accepts no id before the first registration.
AEGP_PluginID HostState::RegisterPlugin() {
  plugin_.id = kPluginId;
  plugin_.registered = true;
  return plugin_.id;
}

void HostState::RequireCommand(PF_Cmd wanted, const char* during) {
  if (command_.sent != wanted) {
    Refuse(std::string("only allowed during ") + during, kErrBadArgument);
  }
}

// The room left in the command's return message, counted from buffer and including the terminator:
// a buffer 10 characters in has PF_MAX_RETURN_MSG_LEN - 10. A pointer outside the message gives
// nothing, as its size is not known here.
std::optional<std::size_t> HostState::MessageRoom(const char* buffer) const {
  const char* msg = command_.outData.return_msg;
  if (buffer >= msg && buffer < msg + PF_MAX_RETURN_MSG_LEN) {
    return static_cast<std::size_t>(msg + PF_MAX_RETURN_MSG_LEN - buffer);
  }
  return std::nullopt;
}

namespace {

// The kind of handle a lookup is for: its type's, unless the lookup names one for a type that
// several kinds share.
template <class Kind, class Handle>
using KindOf = std::conditional_t<std::is_void_v<Kind>, HandleKind<Handle>, Kind>;

// What a handle of its kind refers to: `find` looks the id up, null for none. A null handle, one of
// another kind or made up, and one `find` does not know are refused as the misuse they are.
template <class Kind = void, class Handle, class Find>
auto& Lookup(HostState& host, Handle handle, Find find) {
  const std::optional<uint64_t> id = DecodeTagged(KindOf<Kind, Handle>::kTag, handle);
  // The search runs only with a decoded id, so a wrong tag and an id nobody knows end in the same
  // refusal.
  auto* found = id ? find(*id) : nullptr;
  if (found == nullptr) {
    host.Refuse(std::string(handle == nullptr ? "null " : "foreign ") +
                KindOf<Kind, Handle>::kWhat);
  }
  return *found;
}

// The two overloads let LiveEntry name an entry whether its table keeps finished text or the parts
// of one.
const std::string& Told(const std::string& what) {
  return what;
}
std::string Told(const StreamWhat& what) {
  return what.Text();
}

// The entry of a reference the effect still holds; `keep` says whether the entry is of this kind.
template <class Kind = void, class Handle, class Table, class Keep>
auto& LiveEntry(HostState& host, Handle handle, Table& table, Keep keep) {
  // An entry that keep turns down is reported as foreign, even if it was released. The released
  // test therefore sees only entries of the right kind.
  auto& entry = Lookup<Kind>(host, handle, [&](uint64_t id) {
    auto* found = table.Find(id);
    return found != nullptr && keep(*found) ? found : nullptr;
  });
  if (entry.released) {
    host.Refuse(std::string(KindOf<Kind, Handle>::kReleased) + " (" + Told(entry.what) + ")");
  }
  return entry;
}

template <class Kind = void, class Handle, class Table>
auto& LiveEntry(HostState& host, Handle handle, Table& table) {
  return LiveEntry<Kind>(host, handle, table, [](const auto&) { return true; });
}

}  // namespace

Item& HostState::ItemOf(AEGP_ItemH item) {
  return Lookup(*this, item,
                [&](uint64_t id) { return project_.FindItem(static_cast<A_long>(id)); });
}

// Compositions are items and share their ids, so the type is checked as well: a composition handle
// carrying the id of another type of item is refused as foreign.
Item& HostState::CompOf(AEGP_CompH comp) {
  return Lookup(*this, comp, [&](uint64_t id) {
    Item* found = project_.FindItem(static_cast<A_long>(id));
    return found != nullptr && found->type == ItemType::kComp ? found : nullptr;
  });
}

Layer& HostState::LayerOf(AEGP_LayerH layer) {
  return Lookup(*this, layer,
                [&](uint64_t id) { return project_.FindLayer(static_cast<A_long>(id)); });
}

// Gives the whole entry, not just the payload, so that a caller can also reach its description.
StreamTable::Entry& HostState::StreamOf(AEGP_StreamRefH stream) {
  return LiveEntry(*this, stream, refs_.streams);
}

// Goes from the reference to a uid and from the uid to the effect, so several references can stand
// for one effect and be released one by one.
Effect& HostState::EffectOf(AEGP_EffectRefH effect) {
  return *project_.FindEffect(LiveEntry(*this, effect, refs_.effects).payload);
}

Mask& HostState::MaskOf(AEGP_MaskRefH mask) {
  return *project_.FindMask(LiveEntry(*this, mask, refs_.masks).payload);
}

// An outline handle carries the id of a stream value's entry. The filter keeps the id of a value
// that is not a mask from passing as an outline.
ValueRecord& HostState::OutlineOf(AEGP_MaskOutlineValH outline) {
  return LiveEntry(*this, outline, refs_.values,
                   [](const auto& entry) { return entry.payload.isMask; })
      .payload;
}

// These handles are real addresses, not tagged numbers, so they are looked up in the store before
// anything is read through them.
HandleRecord& HostState::HandleOf(PF_Handle handle) {
  HandleRecord* record = memory_.Find(handle);
  if (record == nullptr) {
    Refuse(handle == nullptr ? "null handle" : "foreign handle");
  }
  if (record->disposed) {
    Refuse("disposed handle");
  }
  return *record;
}

void HostState::CheckEffectRef(PF_ProgPtr effectRef) {
  if (effectRef != command_.inData.effect_ref) {
    Refuse(effectRef == nullptr ? "null effect_ref" : "foreign effect_ref");
  }
}

void HostState::CheckPlugin(AEGP_PluginID id) {
  // The flag matters before registration, when the stored id is still 0 and an id of 0 would
  // otherwise match.
  if (!plugin_.registered || id != plugin_.id) {
    Refuse("plug-in id " + std::to_string(id) + " was not registered", kErrBadArgument);
  }
}

void HostState::CheckProject(AEGP_ProjectH handle) {
  auto id = DecodeHandle(handle);
  // There is one project, and its handle carries the id 1.
  if (!id || *id != 1) {
    Refuse(handle == nullptr ? "null project handle" : "foreign project handle");
  }
}

AEGP_ItemH HostState::ItemHandle(const Item& item) const {
  return EncodeHandle<AEGP_ItemH>(static_cast<uint64_t>(item.id));
}
AEGP_CompH HostState::CompHandle(const Item& comp) const {
  return EncodeHandle<AEGP_CompH>(static_cast<uint64_t>(comp.id));
}
AEGP_LayerH HostState::LayerHandle(const Layer& layer) const {
  return EncodeHandle<AEGP_LayerH>(static_cast<uint64_t>(layer.uid));
}

// No spaces are added here, so the parts bring their own. The head "parameter ", the number 2, the
// link " of effect " and the owner CC Power Pin give: parameter 2 of effect "CC Power Pin".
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

// Adds an entry on each call, so asking twice for the same stream gives two references, each to be
// released.
AEGP_StreamRefH HostState::NewStreamRef(Stream& stream, StreamOrigin origin, A_long layerUid,
                                        StreamWhat what) {
  const uint64_t id = refs_.streams.Add({&stream, origin, layerUid}, std::move(what));
  return EncodeHandle<AEGP_StreamRefH>(id);
}

// The description is composed now, so a later leak or misuse is told with the names the effect and
// layer had when the reference was made.
AEGP_EffectRefH HostState::NewEffectRef(const Effect& effect) {
  std::string what = "effect " + Quoted(effect.name);
  if (const Layer* layer = project_.FindLayer(effect.layerUid)) {
    what += " on layer " + Quoted(layer->name);
  }
  const uint64_t id = refs_.effects.Add(effect.uid, what);
  return EncodeHandle<AEGP_EffectRefH>(id);
}

AEGP_MaskRefH HostState::NewMaskRef(const Mask& mask, const Layer& layer) {
  const uint64_t id = refs_.masks.Add(
      mask.uid, "mask " + std::to_string(layer.masks.size()) + " of layer " + Quoted(layer.name));
  return EncodeHandle<AEGP_MaskRefH>(id);
}

// Going through LiveEntry makes a second release a misuse. Only the reference ends, and the stream
// itself is untouched; the effect and mask versions below work alike.
void HostState::Release(AEGP_StreamRefH stream) {
  LiveEntry(*this, stream, refs_.streams).released = true;
}

void HostState::Release(AEGP_EffectRefH effect) {
  LiveEntry(*this, effect, refs_.effects).released = true;
}

void HostState::Release(AEGP_MaskRefH mask) {
  LiveEntry(*this, mask, refs_.masks).released = true;
}

DRAWBOT_ObjectRef HostState::NewDrawObject(DrawObject object, std::string what) {
  const uint64_t id = panel_.Objects().Add(std::move(object), std::move(what));
  return EncodeTagged<DRAWBOT_ObjectRef>(DrawObjectHandle::kTag, id);
}

const DrawObject& HostState::DrawObjectOf(DRAWBOT_ObjectRef object) {
  return LiveEntry<DrawObjectHandle>(*this, object, panel_.Objects()).payload;
}

void HostState::Release(DRAWBOT_ObjectRef object) {
  LiveEntry<DrawObjectHandle>(*this, object, panel_.Objects()).released = true;
}

// Finds the entry to release in three steps, from surest to loosest: by outline id, by stream and
// address, then by stream alone. The effect may have copied the struct since it was filled, so the
// address is not enough by itself.
void HostState::ReleaseValue(const AEGP_StreamValue2& value) {
  const uint64_t streamId = DecodeHandle(value.streamH).value_or(0);
  RefTable<ValueRecord>::Entry* found = nullptr;
  if (auto outline = DecodeHandle(value.val.mask)) {
    auto* e = refs_.values.Find(*outline);
    // A decoded id is not yet proof, so the entry must also be a live mask value of the same
    // stream.
    if (e != nullptr && !e->released && e->payload.isMask && e->payload.streamId == streamId) {
      found = e;
    }
  }
  refs_.values.ForEachLive([&](uint64_t, RefTable<ValueRecord>::Entry& e) {
    // The walk goes on after a match, so the null test is what makes the first match win.
    if (found == nullptr && !e.payload.isMask && e.payload.streamId == streamId &&
        e.payload.address == &value) {
      found = &e;
    }
  });
  // Reached by a copied struct. If two plain values of one stream are held and a copy of either is
  // released, one entry ends, so the number still held stays right.
  refs_.values.ForEachLive([&](uint64_t, RefTable<ValueRecord>::Entry& e) {
    if (found == nullptr && !e.payload.isMask && e.payload.streamId == streamId) {
      found = &e;
    }
  });
  if (found == nullptr) {
    Refuse(value.streamH == nullptr ? "a value the host did not fill"
                                    : "a stream value that is not held");
  }
  found->released = true;
}

// Fills the effect's struct and records the loan. The stream id must already be in the stream
// table, because its description is used for the value's own. The address of out is kept only to
// be compared in ReleaseValue.
void HostState::NewValue(uint64_t streamId, const Stream& stream, const Value& value,
                         AEGP_StreamValue2& out) {
  // Cleared first, so that nothing from an earlier use of the struct remains beside the members
  // set below.
  out = AEGP_StreamValue2{};
  out.streamH = EncodeHandle<AEGP_StreamRefH>(streamId);
  const bool isMask = stream.kind == ValueKind::kMask;
  // A mask's shape is copied into the entry, so the outline handle works on that copy and not on
  // the stream's value.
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
      out.val.mask = EncodeHandle<AEGP_MaskOutlineValH>(id);
      break;
    // A stream of a kind without a value still has an entry by now, so it too must be released.
    default:
      break;
  }
}

Value HostState::ReadValue(const Stream& stream, const AEGP_StreamValue2& in) {
  // Starting from the stream's present value keeps the parts that its kind does not set.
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
      // Alpha comes first, so n[0] is alpha and n[3] is blue; NewValue hands them out in the same
      // order.
      value.n = {in.val.color.alpha, in.val.color.red, in.val.color.green, in.val.color.blue};
      break;
    case ValueKind::kMask:
      // The outline must still be held here: once its stream value is released, OutlineOf refuses
      // it.
      value.mask = OutlineOf(in.val.mask).shape;
      break;
    default:
      Refuse("stream " + Quoted(stream.matchName.str()) + " holds no value", kErrBadType);
  }
  // Stops NaN and infinities before the value goes back to the caller.
  for (double n : value.n) {
    if (!std::isfinite(n)) {
      Refuse("a value that is not a finite number", kErrBadArgument);
    }
  }
  return value;
}

// Turns a time given in mode into the layer time that the stream's keys use. With a layer offset
// of 2, composition time 5 becomes 3. A stream without a layer has no offset, so its time passes
// unchanged.
double HostState::LayerTime(const StreamRecord& record, AEGP_LTimeMode mode,
                            const A_Time& time) const {
  const double seconds = Seconds(time);
  const Layer* layer = project_.FindLayer(record.layerUid);
  if (mode == AEGP_LTimeMode_CompTime && layer != nullptr) {
    return seconds - layer->offset;
  }
  // Composition time without a layer also gets this far and is valid; only an unknown mode fails.
  if (mode != AEGP_LTimeMode_CompTime && mode != AEGP_LTimeMode_LayerTime) {
    Fail(kErrBadArgument);
  }
  return seconds;
}

// The reverse of LayerTime: with an offset of 2, layer time 3 is told as composition time 5.
double HostState::ToMode(const StreamRecord& record, AEGP_LTimeMode mode, double layerTime) const {
  const Layer* layer = project_.FindLayer(record.layerUid);
  return mode == AEGP_LTimeMode_CompTime && layer != nullptr ? layerTime + layer->offset
                                                             : layerTime;
}

// The buffer must hold size bytes, and size must be at least 1 to leave room for the terminator.
// With a size of 4, "abcdef" becomes "abc"; the cut counts bytes.
void HostState::CopyName(const std::string& name, char* out, std::size_t size) {
  const std::size_t n = std::min(name.size(), size - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

// Only reads the tables, so it can be asked at any time without ending a loan. Stream descriptions
// are put together from their parts here, while the other tables already hold text.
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
  memory_.AppendLeaks(leaks);
  panel_.Objects().ForEachLive([&](uint64_t, const auto& e) {
    leaks.push_back({"drawbot object", e.what});
  });
  suites_.AppendLeaks(leaks);
  render_.AppendLeaks(leaks);
  return leaks;
}

}  // namespace chainrig::sim
