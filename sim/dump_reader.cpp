/*
 * Rebuilds a project and its dump header from JSON, throwing DumpError with the path of the
 * offending field at the first one it cannot accept. Field wraps a JSON value with its path and
 * does the type and range checks; Reader walks the document through it and fills a fresh Project.
 * Items are handled in three passes, made first, then filed into folders, then given layers,
 * because ids may be used before the listing reaches them. Inside a layer the offset has to be
 * known before its streams, effects and masks, as key times depend on it.
 */
#include "sim/dump_reader.h"

#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "sim/installed_effects.h"

namespace sim {
namespace {

using nlohmann::json;

// Whole values print without a decimal point, 3.0 as "3" and 2.5 as "2.5". The bound is tested
// before the cast, which would be undefined for a double too large for long long.
std::string Shown(double v) {
  return v == std::floor(v) && std::fabs(v) < 1e15 ? std::to_string(static_cast<long long>(v))
                                                   : json(v).dump();
}

// A value of the dump with its field name, so that every refusal says where it is.
class Field {
 public:
  // Keeps a reference, so the JSON document must outlive each Field made from it. Names grow on
  // the way down, as in items[2].layers[0].name.
  Field(const json& value, std::string name) : value_(value), name_(std::move(name)) {}

  const json& value() const { return value_; }
  const std::string& name() const { return name_; }
  [[noreturn]] void Fail(const std::string& problem) const {
    throw DumpError(name_.empty() ? "dump" : name_, problem);
  }

  // Empty only when the key is absent. A key that is present with null comes back as a Field, and
  // a caller that allows null must test for it.
  std::optional<Field> Optional(const std::string& key) const {
    if (!value_.is_object()) {
      Fail("must be an object");
    }
    auto it = value_.find(key);
    if (it == value_.end()) {
      return std::nullopt;
    }
    return Field(*it, name_.empty() ? key : name_ + "." + key);
  }
  Field Member(const std::string& key) const {
    std::optional<Field> found = Optional(key);
    if (!found) {
      // Thrown here rather than through Fail, so that the path names the absent member and not the
      // object around it.
      throw DumpError(name_.empty() ? key : name_ + "." + key, "missing");
    }
    return *found;
  }
  std::size_t Size() const {
    if (!value_.is_array()) {
      Fail("must be an array");
    }
    return value_.size();
  }
  Field At(std::size_t i) const {
    // Called for its array check alone; i itself is not checked, so callers keep it below Size().
    Size();
    return Field(value_[i], name_ + "[" + std::to_string(i) + "]");
  }

  double Number() const {
    if (!value_.is_number()) {
      Fail("must be a number");
    }
    const double v = value_.get<double>();
    // JSON text has no notation for infinity or NaN, but a tree built in memory can hold them.
    if (!std::isfinite(v)) {
      Fail("must be a finite number");
    }
    return v;
  }
  double Positive() const {
    const double v = Number();
    if (!(v > 0.0)) {
      Fail("must be above 0");
    }
    return v;
  }
  long long Whole(long long lo, long long hi) const {
    const double v = Number();
    // The range is tested before the cast, so for the bounds used here the cast cannot overflow. A
    // number such as 3.0 passes as 3, while 0.5 against 1 to 10 is refused as outside, not as
    // fractional.
    if (v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
      Fail(Shown(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    if (v != std::floor(v)) {
      Fail(Shown(v) + " is not a whole number");
    }
    return static_cast<long long>(v);
  }
  std::string Text() const {
    if (!value_.is_string()) {
      Fail("must be a string");
    }
    return value_.get<std::string>();
  }
  bool Flag() const {
    if (!value_.is_boolean()) {
      Fail("must be true or false");
    }
    return value_.get<bool>();
  }

 private:
  const json& value_;
  std::string name_;
};

// A refusal of the project model, told as the field that asked for it.
template <class Fn>
auto Guard(const Field& field, Fn fn) -> decltype(fn()) {
  // Passes fn's result through with its exact type, references included. No return follows the
  // catch because Fail does not return.
  try {
    return fn();
  } catch (const ProjectError& e) {
    field.Fail(e.what());
  }
}

A_long Id(const Field& field) {
  // Starts at 1 because 0 means no item in parent links, and stops one short of INT_MAX so that
  // the next id still fits.
  return static_cast<A_long>(field.Whole(1, INT_MAX - 1));
}

const char* KindText(ValueKind kind) {
  switch (kind) {
    case ValueKind::kOneD:
      return "a number";
    case ValueKind::kTwoD:
      return "[x, y]";
    case ValueKind::kThreeD:
      return "[x, y, z]";
    case ValueKind::kColor:
      return "[a, r, g, b]";
    default:
      return "null";
  }
}

// Effect parameters carry no kind in the dump; their value's shape is it.
ValueKind KindOfValue(const Field& field) {
  const json& v = field.value();
  if (v.is_number()) {
    return ValueKind::kOneD;
  }
  if (v.is_null()) {
    return ValueKind::kNoData;
  }
  if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
    // Indexed by size minus 2, so three elements pick entry 1, kThreeD. Mask objects are not
    // recognised here; an effect parameter can be a mask only where the known parameter list says
    // so.
    constexpr ValueKind kBySize[] = {ValueKind::kTwoD, ValueKind::kThreeD, ValueKind::kColor};
    return kBySize[v.size() - 2];
  }
  field.Fail("must be a number, [x, y], [x, y, z], [a, r, g, b] or null");
}

Value ReadValue(const Field& field, ValueKind kind) {
  Value v;
  switch (kind) {
    case ValueKind::kOneD:
      v.n[0] = field.Number();
      break;
    case ValueKind::kTwoD:
    case ValueKind::kThreeD:
    case ValueKind::kColor: {
      const std::size_t size = kind == ValueKind::kTwoD ? 2 : kind == ValueKind::kThreeD ? 3 : 4;
      // The array test comes first so that a plain number gets this message, which shows the
      // expected shape, and not the one from Size().
      if (!field.value().is_array() || field.Size() != size) {
        field.Fail(std::string("must be ") + KindText(kind));
      }
      for (std::size_t i = 0; i < size; ++i) {
        v.n[i] = field.At(i).Number();
      }
      break;
    }
    case ValueKind::kMask: {
      v.mask.closed = field.Member("closed").Flag();
      const Field vertices = field.Member("vertices");
      for (std::size_t i = 0; i < vertices.Size(); ++i) {
        const Field vertex = vertices.At(i);
        if (!vertex.value().is_array() || vertex.Size() != 2) {
          vertex.Fail("must be [x, y]");
        }
        // The dump keeps positions alone, so the other four numbers of the vertex are zero.
        v.mask.vertices.push_back({vertex.At(0).Number(), vertex.At(1).Number(), 0, 0, 0, 0});
      }
      break;
    }
    default:
      if (!field.value().is_null()) {
        field.Fail("must be null: the stream holds no value");
      }
      break;
  }
  return v;
}

AEGP_KeyframeInterpolationType Interpolation(const Field& field) {
  const std::string name = field.Text();
  if (name == "linear") {
    return AEGP_KeyInterp_LINEAR;
  }
  if (name == "bezier") {
    return AEGP_KeyInterp_BEZIER;
  }
  if (name == "hold") {
    return AEGP_KeyInterp_HOLD;
  }
  field.Fail("unknown interpolation \"" + name + "\" (linear, bezier or hold)");
}

// Keys are written in composition time, the layer time plus the offset. Of the layer times near
// the difference, the one that adds up to the written number again is kept, so that a dump of
// what was read says the same.
double LayerTime(double compTime, double offset) {
  double t = compTime - offset;
  // Each step moves t to the neighbouring double on the side that closes the gap. 3.5 with offset
  // 2 gives 1.5 with no step. Some sums cannot be hit: for 1e-20 with offset -1, t swings between
  // 1 and the double above it, so the limit of 8 ends the loop, here at 1.
  for (int step = 0; step < 8 && t + offset != compTime; ++step) {
    t = std::nextafter(t, t + offset < compTime ? HUGE_VAL : -HUGE_VAL);
  }
  return t;
}

// A STREAM of the dump into a stream whose kind is already known.
void ReadStream(const Field& field, Stream& stream, double offset, Project& project) {
  stream.value = ReadValue(field.Member("value"), stream.kind);
  if (std::optional<Field> keys = field.Optional("keys")) {
    double previous = 0.0;
    for (std::size_t i = 0; i < keys->Size(); ++i) {
      const Field key = keys->At(i);
      const Field time = key.Member("time");
      const double compTime = time.Number();
      // Compared as written, in composition time, and equal times are refused too. The first key
      // is exempt, as previous holds no key yet and a key may lie before 0.
      if (i > 0 && !(compTime > previous)) {
        time.Fail("must be later than the key before");
      }
      previous = compTime;
      Keyframe k;
      k.time = LayerTime(compTime, offset);
      k.value = ReadValue(key.Member("value"), stream.kind);
      k.inInterp = Interpolation(key.Member("inInterp"));
      k.outInterp = Interpolation(key.Member("outInterp"));
      stream.keys.push_back(std::move(k));
    }
  }
  if (std::optional<Field> expression = field.Optional("expression")) {
    // The project is passed in for this alone: the stream keeps what InternText returns, not the
    // text read here.
    stream.expression = project.InternText(expression->Text());
  }
}

// As the substitute host names an effect's parameters.
std::string ParamMatchName(const std::string& effect, std::size_t index) {
  std::string digits = std::to_string(index);
  // Index 7 becomes 0007; numbers of four or more digits stay as they are.
  if (digits.size() < 4) {
    digits.insert(0, 4 - digits.size(), '0');
  }
  return effect + "-" + digits;
}

// Good for one Read, which moves the project and header out. A throw midway drops the half-built
// project with the Reader.
class Reader {
 public:
  ProjectDump Read(const Field& root) {
    // Comes first, so a dump of another format or version is refused before its items are
    // interpreted.
    Header(root);
    Items(root.Member("items"));
    const Field groups = root.Member("undoGroups");
    for (std::size_t i = 0; i < groups.Size(); ++i) {
      const Field g = groups.At(i);
      project_.UndoGroups().push_back({g.Member("name").Text(), g.Member("closed").Flag()});
    }
    return {std::move(project_), std::move(header_)};
  }

 private:
  void Header(const Field& root) {
    const Field format = root.Member("format");
    if (format.Text() != kDumpFormat) {
      format.Fail(std::string("must be \"") + kDumpFormat + "\"");
    }
    const Field version = root.Member("version");
    if (version.Whole(0, INT_MAX) != kDumpVersion) {
      version.Fail("version " + Shown(version.Number()) + " cannot be read; this build reads " +
                   std::to_string(kDumpVersion));
    }
    header_.message = root.Member("message").Text();
    header_.result = static_cast<PF_Err>(root.Member("result").Whole(INT_MIN, INT_MAX));
    const Field leaks = root.Member("leaks");
    for (std::size_t i = 0; i < leaks.Size(); ++i) {
      const Field leak = leaks.At(i);
      header_.leaks.push_back({leak.Member("kind").Text(), leak.Member("what").Text()});
    }
    const Field misuses = root.Member("misuses");
    for (std::size_t i = 0; i < misuses.Size(); ++i) {
      header_.misuses.push_back(misuses.At(i).Text());
    }
  }

  void Items(const Field& items) {
    if (items.Size() == 0) {
      items.Fail("must start with the root folder");
    }
    // made[i] is the item for the i-th entry, which lets the later passes work by position.
    std::vector<Item*> made(items.Size(), nullptr);
    std::map<A_long, std::size_t> ids;
    for (std::size_t i = 0; i < items.Size(); ++i) {
      const Field item = items.At(i);
      const Field id = item.Member("id");
      // The map keeps the position of an id's first use, so a duplicate is reported with both
      // places.
      const auto [first, fresh] = ids.emplace(Id(id), i);
      if (!fresh) {
        id.Fail("a second item with id " + std::to_string(first->first) + " (the first is " +
                items.At(first->second).name() + ")");
      }
      const Field type = item.Member("type");
      const std::string name = item.Member("name").Text();
      const Field parent = item.Member("parent");
      if (i == 0) {
        if (type.Text() != "folder") {
          type.Fail("must be \"folder\": the first item is the root folder");
        }
        if (!parent.value().is_null()) {
          parent.Fail("must be null: the first item is the root folder");
        }
        if (first->first != project_.Root().id) {
          id.Fail("must be " + std::to_string(project_.Root().id) + ", the root folder's id");
        }
        // A project already has its root folder, so the first entry is not created but checked
        // against it and lends it its name.
        project_.Root().name = name;
        made[0] = &project_.Root();
        continue;
      }
      if (parent.value().is_null()) {
        parent.Fail("must be a folder's id; only the first item, the root folder, has none");
      }
      const A_long itemId = first->first;  // a lambda cannot take a structured binding (clang 14)
      // Has to come right before NewItem, which takes no id: this hands the project the id from
      // the dump, by which File and OneLayer look the item up later.
      Guard(id, [&] { project_.UseItemId(itemId); });
      made[i] = &NewItem(item, type, name);
    }
    // Filed once every folder exists, so that a folder may be listed after what it holds.
    for (std::size_t i = 1; i < items.Size(); ++i) {
      File(items.At(i).Member("parent"), *made[i]);
    }
    // Layers last: a layer's source may be listed after its composition.
    for (std::size_t i = 0; i < items.Size(); ++i) {
      if (made[i]->type == ItemType::kComp) {
        Layers(items.At(i).Member("layers"), *made[i]);
      }
    }
  }

  Item& NewItem(const Field& item, const Field& type, const std::string& name) {
    const std::string kind = type.Text();
    if (kind == "folder") {
      return project_.NewFolder(name, 0);
    }
    // Settled before the size is read, so an unknown word is reported as such and not as a missing
    // width.
    if (kind != "comp" && kind != "solid" && kind != "null") {
      type.Fail("unknown type \"" + kind + "\" (folder, comp, solid or null)");
    }
    const auto width = static_cast<A_long>(item.Member("width").Whole(kMinPixels, kMaxPixels));
    const auto height = static_cast<A_long>(item.Member("height").Whole(kMinPixels, kMaxPixels));
    const A_Ratio aspect = ToRatio(item.Member("pixelAspect").Positive());
    if (kind == "comp") {
      const double duration = item.Member("duration").Positive();
      const Field rateField = item.Member("frameRate");
      const double rate = rateField.Positive();
      if (rate > 999.0) {
        rateField.Fail(Shown(rate) + " is above 999");
      }
      std::optional<A_Ratio> ratio;
      if (std::optional<Field> r = item.Optional("frameRateRatio")) {
        if (!r->value().is_array() || r->Size() != 2) {
          r->Fail("must be [numerator, denominator]");
        }
        // The limits differ because the numerator is signed and the denominator unsigned; starting
        // both at 1 rules out a zero denominator.
        ratio = A_Ratio{static_cast<A_long>(r->At(0).Whole(1, INT_MAX)),
                        static_cast<A_u_long>(r->At(1).Whole(1, UINT_MAX))};
      }
      // The spelled-out return type keeps the reference; a deduced one would be an Item by value.
      return Guard(item, [&]() -> Item& {
        return project_.NewComp(name, 0, width, height, aspect, duration, rate, ratio);
      });
    }
    if (kind == "null") {
      // The dump has no colour for a null, so a fixed one is given.
      return project_.NewSolid(name, 0, width, height, AEGP_ColorVal{1, 1, 1, 1}, aspect,
                               ItemType::kNullSource);
    }
    const Field color = item.Member("color");
    const Value argb = ReadValue(color, ValueKind::kColor);
    return project_.NewSolid(name, 0, width, height,
                             AEGP_ColorVal{argb.n[0], argb.n[1], argb.n[2], argb.n[3]}, aspect);
  }

  void File(const Field& parent, Item& item) {
    const A_long id = Id(parent);
    Item* folder = project_.FindItem(id);
    if (folder == nullptr) {
      parent.Fail("no item with id " + std::to_string(id));
    }
    if (folder->type != ItemType::kFolder) {
      parent.Fail("item " + std::to_string(id) + " is not a folder");
    }
    // Every item starts in the root folder; moving it there again would change its place.
    if (folder->id != item.parentId) {
      Guard(parent, [&] { project_.MoveItem(item, *folder); });
    }
  }

  void Layers(const Field& layers, Item& comp) {
    const std::size_t count = layers.Size();
    // Layers are linked to parents by index, and a parent may stand above or below its child, so
    // all are made before the first link.
    std::vector<Layer*> made(count, nullptr);
    // Each new layer goes on top: made from the bottom up.
    for (std::size_t i = count; i-- > 0;) {
      made[i] = &OneLayer(layers.At(i), comp);
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<Field> parent = layers.At(i).Optional("parent");
      if (!parent || parent->value().is_null()) {
        continue;
      }
      // In a composition with one layer the range is 0 to 0, and the next test then refuses that 0
      // as the layer itself.
      const auto index =
          static_cast<std::size_t>(parent->Whole(0, static_cast<long long>(count) - 1));
      if (index == i) {
        parent->Fail("a layer cannot be its own parent");
      }
      made[i]->parentUid = made[index]->uid;
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t steps = 0;
      for (const Layer* up = made[i]; up->parentUid != 0; up = project_.FindLayer(up->parentUid)) {
        // A chain without a loop has fewer links than there are layers. Two layers that parent
        // each other give steps 1, 2, 3, and 3 exceeds the count of 2. A layer reaching this point
        // has a parent, so the field is there to blame.
        if (++steps > count) {
          layers.At(i).Member("parent").Fail("layers that parent each other");
        }
      }
    }
  }

  Layer& OneLayer(const Field& l, Item& comp) {
    const std::string name = l.Member("name").Text();
    const Field sourceField = l.Member("source");
    const A_long sourceId = Id(sourceField);
    Item* source = project_.FindItem(sourceId);
    if (source == nullptr) {
      sourceField.Fail("no item with id " + std::to_string(sourceId));
    }
    const double duration = l.Member("duration").Positive();
    Layer& layer = Guard(
        sourceField, [&]() -> Layer& { return project_.NewLayer(comp, *source, name, duration); });
    layer.isNull = l.Member("null").Flag();
    const Field flags = l.Member("flags");
    layer.videoActive = flags.Member("videoActive").Flag();
    layer.is3D = flags.Member("layerIs3D").Flag();
    layer.motionBlur = flags.Member("motionBlur").Flag();
    // Must be set before the streams, effects and masks below, which subtract it from their key
    // times.
    layer.offset = l.Member("offset").Number();
    layer.inPoint = l.Member("inPoint").Number();
    const Field transfer = l.Member("transferMode");
    layer.transfer.mode = static_cast<PF_TransferMode>(transfer.Member("mode").Whole(0, INT_MAX));
    layer.transfer.flags =
        static_cast<AEGP_TransferFlags>(transfer.Member("flags").Whole(0, INT_MAX));
    layer.transfer.track_matte =
        static_cast<AEGP_TrackMatte>(transfer.Member("trackMatte").Whole(0, INT_MAX));
    Streams(l.Member("streams"), layer);
    Effects(l.Member("effects"), layer);
    const Field masks = l.Member("masks");
    for (std::size_t i = 0; i < masks.Size(); ++i) {
      const Field m = masks.At(i);
      Mask& mask = project_.NewMask(layer);
      mask.rotoBezier = m.Member("rotoBezier").Flag();
      ReadStream(m.Member("path"), *mask.path, layer.offset, project_);
    }
    return layer;
  }

  void Streams(const Field& streams, Layer& layer) {
    std::set<std::string> read;
    StreamGroup(streams, *layer.root, layer.offset, read);
    // StreamGroup fails on a stream the dump lacks; this catches the reverse, a key no stream of
    // the layer claims. Member is used to get the full path for the message.
    for (const auto& entry : streams.value().items()) {
      if (read.count(entry.key()) == 0) {
        streams.Member(entry.key()).Fail("unknown stream");
      }
    }
  }

  void StreamGroup(const Field& streams, Stream& group, double offset,
                   std::set<std::string>& read) {
    for (auto& child : group.children) {
      if (child->kind == ValueKind::kGroup) {
        // The nested group gets the same field, as the dump lists a layer's streams flat under
        // their dumpKey.
        StreamGroup(streams, *child, offset, read);
      } else if (!child->dumpKey.empty()) {
        ReadStream(streams.Member(child->dumpKey), *child, offset, project_);
        read.insert(child->dumpKey);
      }
    }
  }

  void Effects(const Field& effects, Layer& layer) {
    for (std::size_t i = 0; i < effects.Size(); ++i) {
      const Field e = effects.At(i);
      const Field matchField = e.Member("matchName");
      const std::string matchName = matchField.Text();
      const std::string name = e.Member("name").Text();
      auto params = Params(e.Member("params"), matchName, layer);
      if (matchName != kInstanceMatchName) {
        project_.AddEffect(layer, matchName, name, std::move(params));
        continue;
      }
      // The project has a single Instance(), so a second entry would overwrite the first one's
      // name and parameters.
      if (instanceRead_) {
        matchField.Fail(std::string("a second \"") + kInstanceMatchName +
                        "\"; the project holds one instance of the effect");
      }
      instanceRead_ = true;
      project_.AttachInstance(layer);
      project_.Instance().name = name;
      project_.SetInstanceParams(std::move(params));
    }
  }

  std::vector<std::unique_ptr<Stream>> Params(const Field& params, const std::string& matchName,
                                              const Layer& layer) {
    // An effect the host knows lends its parameters' kinds; the value's shape must fit them.
    const auto [width, height] = project_.LayerSize(layer);
    const std::vector<std::unique_ptr<Stream>> known = EffectParams(matchName, width, height);
    std::vector<std::unique_ptr<Stream>> read;
    for (std::size_t i = 0; i < params.Size(); ++i) {
      const Field p = params.At(i);
      const Field index = p.Member("index");
      // The loop counts from 0 and the dump from 1, so the third entry must say 3.
      if (index.Whole(1, INT_MAX) != static_cast<long long>(i) + 1) {
        index.Fail("must be " + std::to_string(i + 1) + ": parameters are listed in order");
      }
      // If the host knows two parameters and the dump lists three, the third takes its kind from
      // its value's shape.
      const ValueKind kind = i < known.size() ? known[i]->kind : KindOfValue(p.Member("value"));
      auto stream = MakeStream(ParamMatchName(matchName, i + 1), p.Member("name").Text(), kind);
      ReadStream(p, *stream, layer.offset, project_);
      stream->hidden = p.Member("hidden").Flag();
      read.push_back(std::move(stream));
    }
    return read;
  }

  Project project_;
  DumpHeader header_;
  bool instanceRead_ = false;
};

}  // namespace

ProjectDump ReadDump(const nlohmann::json& dump) {
  return Reader().Read(Field(dump, ""));
}

ProjectDump ReadDumpText(const std::string& text) {
  json dump;
  try {
    dump = json::parse(text);
  } catch (const json::parse_error& e) {
    // A syntax error becomes a DumpError, the type the field checks throw.
    throw DumpError("dump", std::string("not valid JSON (") + e.what() + ")");
  }
  return ReadDump(dump);
}

}  // namespace sim
