/*
 * Describes the script-visible members in constant tables and holds the small getters that fill
 * them. A getter is a plain function or a lambda without captures: it reads the project through an
 * index entry or an item, writes one script value to `out` and keeps no state. Rows with a null
 * getter carry only a name, a kind and the bare flag. A row's place in its table is the number it
 * is asked for by, so inserting or moving a row renumbers those after it. Only the getters that
 * make a string can fail.
 */
#include "engine/host_members.h"

#include <string>

#include "engine/js_text.h"
#include "sim/model/host_numbers.h"
#include "sim/model/quoted.h"

namespace chainrig::engine {
namespace {

using Out = JS::MutableHandleValue;
using sim::Item;

constexpr MemberKind kValue = MemberKind::kValue;
constexpr MemberKind kMethod = MemberKind::kMethod;
constexpr MemberKind kObject = MemberKind::kObject;

// An int32 is held in the value itself, so nothing is allocated; the constant true lets a getter
// end in one return statement.
bool Int(Out out, int v) {
  out.setInt32(v);
  return true;
}

// A whole number that fits is stored as an int32 and others as a double; a script sees the same
// number either way.
bool Number(Out out, double v) {
  out.setNumber(v);
  return true;
}

// Allocates a new script string at each read. On failure `out` keeps what it held, so the caller
// must look at the result before using it.
bool Text(JSContext* cx, Out out, const std::string& text) {
  JSString* string = NewString(cx, text);
  if (string == nullptr) {
    return false;
  }
  out.setString(string);
  return true;
}

// The parent's uid, or 0 where it has none the project holds.
int ParentUid(const ProjectIndex& index, const sim::Layer& layer) {
  return index.Layer(layer.parentUid) != nullptr ? layer.parentUid : 0;
}

// The bare flag settles which object a name standing alone belongs to: `name` is bare for a layer
// and not here, so a text that writes only `name` means the layer's. `valueOf` and `toString` are
// the methods JavaScript itself calls to turn an object into a primitive, as in a sum or a joined
// text.
constexpr Member<StreamEntry> kPropertyMembers[] = {
    {"value", kValue, true, nullptr},  // made a shape where it is a mask path's
    {"valueAtTime", kMethod, true, nullptr},
    {"numKeys", kValue, true,
     [](JSContext*, const ProjectIndex&, const StreamEntry& p, Out out) {
       // Narrowed because setInt32 takes a signed 32-bit number and size() gives an unsigned,
       // wider one.
       return Int(out, static_cast<int>(p.stream->keys.size()));
     }},
    {"key", kMethod, true, nullptr},
    {"propertyIndex", kValue, false,
     [](JSContext*, const ProjectIndex&, const StreamEntry& p, Out out) {
       return Int(out, p.propertyIndex);
     }},
    {"name", kValue, false,
     [](JSContext* cx, const ProjectIndex&, const StreamEntry& p, Out out) {
       return Text(cx, out, p.stream->name);
     }},
    {"valueOf", kMethod, false, nullptr},
    {"toString", kMethod, false, nullptr},
};

constexpr Member<LayerEntry> kLayerMembers[] = {
    {"index", kValue, true,
     [](JSContext*, const ProjectIndex&, const LayerEntry& l, Out out) {
       return Int(out, l.index);
     }},
    {"name", kValue, true,
     [](JSContext* cx, const ProjectIndex&, const LayerEntry& l, Out out) {
       return Text(cx, out, l.layer->name);
     }},
    {"quotedName", MemberKind::kInternal, false,
     [](JSContext* cx, const ProjectIndex&, const LayerEntry& l, Out out) {
       return Text(cx, out, sim::Quoted(l.layer->name));
     }},
    {"width", kValue, true,
     [](JSContext*, const ProjectIndex& index, const LayerEntry& l, Out out) {
       // LayerSize gives width and height as a pair; this row takes the first and `height` the
       // second, so both follow the same rule for a layer's size.
       return Int(out, index.project().LayerSize(*l.layer).first);
     }},
    {"height", kValue, true,
     [](JSContext*, const ProjectIndex& index, const LayerEntry& l, Out out) {
       return Int(out, index.project().LayerSize(*l.layer).second);
     }},
    {"startTime", kValue, true,
     [](JSContext*, const ProjectIndex&, const LayerEntry& l, Out out) {
       return Number(out, l.layer->offset);
     }},
    {"inPoint", kValue, true,
     [](JSContext*, const ProjectIndex&, const LayerEntry& l, Out out) {
       return Number(out, l.layer->inPoint);
     }},
    {"outPoint", kValue, true,
     [](JSContext*, const ProjectIndex&, const LayerEntry& l, Out out) {
       // The layer holds its in point and a duration, so the out point is derived: in at 2 for a
       // duration of 3 gives 5.
       return Number(out, l.layer->inPoint + l.layer->duration);
     }},
    {"hasParent", kValue, true,
     [](JSContext*, const ProjectIndex& index, const LayerEntry& l, Out out) {
       // Asks ParentUid, as `parent` below does, so the two agree: a parent uid that finds no
       // layer in the index counts as no parent in both.
       out.setBoolean(ParentUid(index, *l.layer) != 0);
       return true;
     }},
    // The parent's uid, or 0 where it has none.
    {"parent", kObject, true,
     [](JSContext*, const ProjectIndex& index, const LayerEntry& l, Out out) {
       return Int(out, ParentUid(index, *l.layer));
     }},
    {"source", kObject, true, nullptr},
    {"transform", kObject, true, nullptr},
    {"anchorPoint", kObject, true, nullptr},
    {"position", kObject, true, nullptr},
    {"scale", kObject, true, nullptr},
    {"effect", kMethod, true, nullptr},
    {"mask", kMethod, true, nullptr},
    {"toWorld", kMethod, true, nullptr},
    {"toComp", kMethod, true, nullptr},
    {"fromWorld", kMethod, true, nullptr},
    {"fromComp", kMethod, true, nullptr},
    {"toWorldVec", kMethod, true, nullptr},
    {"fromWorldVec", kMethod, true, nullptr},
};

// What a layer's source and a composition share, both items.
bool ItemName(JSContext* cx, const ProjectIndex&, const Item& item, Out out) {
  // These are named functions because each stands in two tables, the source's and the
  // composition's. Their signature must stay that of Getter<Item>.
  return Text(cx, out, item.name);
}
bool ItemWidth(JSContext*, const ProjectIndex&, const Item& item, Out out) {
  return Int(out, item.width);
}
bool ItemHeight(JSContext*, const ProjectIndex&, const Item& item, Out out) {
  return Int(out, item.height);
}
bool ItemPixelAspect(JSContext*, const ProjectIndex&, const Item& item, Out out) {
  // The item holds its pixel aspect as a ratio; a script gets the single number it comes to.
  return Number(out, sim::RatioValue(item.pixelAspect));
}
bool ItemDuration(JSContext*, const ProjectIndex&, const Item& item, Out out) {
  return Number(out, item.duration);
}

constexpr Member<Item> kSourceMembers[] = {
    {"name", kValue, false, ItemName},         {"width", kValue, false, ItemWidth},
    {"height", kValue, false, ItemHeight},     {"pixelAspect", kValue, false, ItemPixelAspect},
    {"duration", kValue, false, ItemDuration},
};

constexpr Member<Item> kCompMembers[] = {
    {"layer", kMethod, false, nullptr},
    {"name", kValue, false, ItemName},
    {"width", kValue, false, ItemWidth},
    {"height", kValue, false, ItemHeight},
    {"pixelAspect", kValue, false, ItemPixelAspect},
    {"duration", kValue, false, ItemDuration},
    // The ratio where the composition has one, so that a frame is exactly 1001/30000 s.
    {"frameDuration", kValue, false,
     [](JSContext*, const ProjectIndex&, const Item& c, Out out) {
       // The duration of a frame is the rate turned over: a ratio of 24000 over 1001 gives 1001 /
       // 24000, about 0.0417 s, and a plain rate of 25 gives 1 / 25 = 0.04 s. The cast makes the
       // first a floating-point division even where both parts are whole numbers.
       return Number(out, c.frameRateRatio
                              ? static_cast<double>(c.frameRateRatio->den) / c.frameRateRatio->num
                              : 1.0 / c.frameRate);
     }},
    {"numLayers", kValue, false,
     [](JSContext*, const ProjectIndex&, const Item& c, Out out) {
       return Int(out, static_cast<int>(c.layers.size()));
     }},
};

// Rotation is Z rotation by its 2-D name. The layer has the first three of its own, by which a
// text names them alone.
constexpr TransformMember kTransformMembers[] = {
    {"anchorPoint", false, AEGP_LayerStream_ANCHORPOINT},
    {"position", false, AEGP_LayerStream_POSITION},
    {"scale", false, AEGP_LayerStream_SCALE},
    {"orientation", true, AEGP_LayerStream_ORIENTATION},
    {"xRotation", true, AEGP_LayerStream_ROTATE_X},
    {"yRotation", true, AEGP_LayerStream_ROTATE_Y},
    {"zRotation", true, AEGP_LayerStream_ROTATION},
    {"rotation", true, AEGP_LayerStream_ROTATION},
    {"opacity", true, AEGP_LayerStream_OPACITY},
};

}  // namespace

// The span views an array with static storage, here and in the functions below, so it may be kept
// for as long as the program runs.
std::span<const Member<StreamEntry>> PropertyMembers() {
  return kPropertyMembers;
}
std::span<const Member<LayerEntry>> LayerMembers() {
  return kLayerMembers;
}
std::span<const Member<Item>> SourceMembers() {
  return kSourceMembers;
}
std::span<const Member<Item>> CompMembers() {
  return kCompMembers;
}
// Two rows, `zRotation` and `rotation`, give the same stream: a name leads to one stream, but a
// search by stream can meet two names.
std::span<const TransformMember> TransformMembers() {
  return kTransformMembers;
}

}  // namespace chainrig::engine
