/*
 * Turns a parsed project dump back into a Project and its DumpHeader. ReadDumpText parses the text
 * and hands the tree to ReadDump, which runs one Reader over it. The Reader takes the header
 * first, then the items in three passes (make them, file them in folders, fill the compositions
 * with layers), and the undo groups last; later passes look up by id what earlier ones made.
 * Streams, effects and masks are read while their layer is built. A fault throws, so the
 * half-built project goes with the Reader and the caller gets a whole project or nothing.
 */
#include "sim/io/dump_reader.h"

#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "chainrig/effect_identity.h"
#include "sim/io/dump_value.h"
#include "sim/io/json_reader.h"
#include "sim/io/layer_parents.h"
#include "sim/model/installed_effects.h"
#include "sim/model/layer_streams.h"
#include "sim/model/number_text.h"

namespace chainrig::sim {
namespace {

using nlohmann::json;

// An item id starts at 1 and stops one short of INT_MAX, so an id plus one still fits an int. A
// parent or source of 0 is refused here as out of range, before it is looked up.
A_long Id(const JsonField& field) {
  return static_cast<A_long>(field.Whole(1, INT_MAX - 1));
}

// The value the field names, of an enum's names; refused as "unknown <what>" with the names.
template <class E, std::size_t N>
E Named(const JsonField& field, const EnumName<E> (&names)[N], const std::string& what) {
  const std::string name = field.Text();
  if (const std::optional<E> value = ValueNamed(names, name)) {
    return *value;
  }
  // Fail throws, which is why no return follows it.
  field.Fail("unknown " + what + " \"" + name + "\" (" + NamesListed(names) + ")");
}

// Keys are written in composition time, the layer time plus the offset. Of the layer times near
// the difference, the one that adds up to the written number again is kept, so that a dump of
// what was read says the same.
double LayerTime(double compTime, double offset) {
  // The difference is rounded, so adding the offset back can miss compTime by a last digit. Each
  // step moves t to the neighbouring double on the side that brings the sum closer. Some sums
  // cannot be hit: with compTime 1e-20 and offset 1, t hops between -1 and its neighbour while the
  // sum hops between 0 and about 1.1e-16. The limit of eight steps ends that, and the last t tried
  // is returned.
  double t = compTime - offset;
  for (int step = 0; step < 8 && t + offset != compTime; ++step) {
    t = std::nextafter(t, t + offset < compTime ? HUGE_VAL : -HUGE_VAL);
  }
  return t;
}

// A STREAM of the dump into a stream whose kind is already known.
void ReadStream(const JsonField& field, Stream& stream, double offset, Project& project) {
  // Values have no kind of their own in the dump, so the kind the stream was made with decides the
  // form accepted here and for each key.
  stream.value = ReadValue(field.Member("value"), stream.kind);
  if (std::optional<JsonField> keys = field.Optional("keys")) {
    double previous = 0.0;
    for (std::size_t i = 0; i < keys->Size(); ++i) {
      const JsonField key = keys->At(i);
      const JsonField time = key.Member("time");
      const double compTime = time.Number();
      // Compared as written, in composition time, before the offset is taken off. Equal times are
      // refused too: 1, 2, 2 fails at keys[2].time. The first key is exempt, so it may lie at or
      // before 0.
      if (i > 0 && !(compTime > previous)) {
        time.Fail("must be later than the key before");
      }
      previous = compTime;
      Keyframe k;
      k.time = LayerTime(compTime, offset);
      k.value = ReadValue(key.Member("value"), stream.kind);
      k.inInterp = Named(key.Member("inInterp"), kInterpolationNames, "interpolation");
      k.outInterp = Named(key.Member("outInterp"), kInterpolationNames, "interpolation");
      stream.keys.push_back(std::move(k));
    }
  }
  // Without the member the stream keeps the expression it was made with.
  if (std::optional<JsonField> expression = field.Optional("expression")) {
    stream.expression = project.InternText(expression->Text());
  }
}

// Good for one document: Read moves the project and header out at the end, and instanceRead_ is
// not reset.
class Reader {
 public:
  ProjectDump Read(const JsonField& root) {
    // Comes first so that a dump of another version is refused for its version and not for the
    // first member that happens to differ.
    Header(root);
    Items(root.Member("items"));
    const JsonField groups = root.Member("undoGroups");
    for (std::size_t i = 0; i < groups.Size(); ++i) {
      const JsonField g = groups.At(i);
      project_.UndoGroups().push_back({g.Member("name").Text(), g.Member("closed").Flag()});
    }
    return {std::move(project_), std::move(header_)};
  }

 private:
  void Header(const JsonField& root) {
    const JsonField format = root.Member("format");
    if (format.Text() != kDumpFormat) {
      format.Fail(std::string("must be \"") + kDumpFormat + "\"");
    }
    const JsonField version = root.Member(kDumpVersionField);
    // Whole refuses a negative or fractional version before the comparison. A version 2 then gives
    // "version 2 cannot be read; this build reads 1".
    if (version.Whole(0, INT_MAX) != kDumpVersion) {
      version.Fail("version " + NumberText(version.Number()) +
                   " cannot be read; this build reads " + std::to_string(kDumpVersion));
    }
    header_.message = root.Member("message").Text();
    // Any int is taken, not just the result codes known by name, so an effect's own code survives.
    header_.result = static_cast<PF_Err>(root.Member("result").Whole(INT_MIN, INT_MAX));
    const JsonField leaks = root.Member("leaks");
    for (std::size_t i = 0; i < leaks.Size(); ++i) {
      const JsonField leak = leaks.At(i);
      header_.leaks.push_back({leak.Member("kind").Text(), leak.Member("what").Text()});
    }
    const JsonField misuses = root.Member("misuses");
    for (std::size_t i = 0; i < misuses.Size(); ++i) {
      header_.misuses.push_back(misuses.At(i).Text());
    }
  }

  // Runs over the list three times. made[i] is the item built from entry i and ties the passes
  // together; it holds plain pointers, so the project must keep its items in place while more are
  // added.
  void Items(const JsonField& items) {
    if (items.Size() == 0) {
      items.Fail("must start with the root folder");
    }
    std::vector<Item*> made(items.Size(), nullptr);
    std::map<A_long, std::size_t> ids;
    for (std::size_t i = 0; i < items.Size(); ++i) {
      const JsonField item = items.At(i);
      const JsonField id = item.Member("id");
      // Maps an id to the index of its first item. emplace leaves an existing entry alone, so if
      // entries 2 and 4 share an id, the error stands at items[4].id and names items[2] as the
      // first.
      const auto [first, fresh] = ids.emplace(Id(id), i);
      if (!fresh) {
        id.Fail("a second item with id " + std::to_string(first->first) + " (the first is " +
                items.At(first->second).name() + ")");
      }
      const JsonField type = item.Member("type");
      const std::string name = item.Member("name").Text();
      const JsonField parent = item.Member("parent");
      if (i == 0) {
        // An unknown type name gives an empty optional, which also differs from kFolder, so it is
        // refused here as well.
        if (ValueNamed(kItemTypeNames, type.Text()) != ItemType::kFolder) {
          type.Fail(std::string("must be \"") + NameOf(kItemTypeNames, ItemType::kFolder) +
                    "\": the first item is the root folder");
        }
        if (!parent.value().is_null()) {
          parent.Fail("must be null: the first item is the root folder");
        }
        if (first->first != project_.Root().id) {
          id.Fail("must be " + std::to_string(project_.Root().id) + ", the root folder's id");
        }
        // A new project already has its root folder, so the first entry renames that one instead
        // of making another.
        project_.Root().name = name;
        made[0] = &project_.Root();
        continue;
      }
      if (parent.value().is_null()) {
        parent.Fail("must be a folder's id; only the first item, the root folder, has none");
      }
      const A_long itemId = first->first;  // a lambda cannot take a structured binding (clang 14)
      // Must run before NewItem, so that the item made next gets the dump's id and not one of the
      // project's own choosing. Parents and layer sources are looked up by these ids later.
      id.Guard([&] { project_.UseItemId(itemId); });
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

  // Makes the item with 0 for its parent, which leaves it in the root folder until File moves it.
  // Members are read only for the types that have them: a folder returns before the sizes, a null
  // source before the color.
  Item& NewItem(const JsonField& item, const JsonField& type, const std::string& name) {
    const ItemType kind = Named(type, kItemTypeNames, "type");
    if (kind == ItemType::kFolder) {
      return project_.NewFolder(name, 0);
    }
    const auto width = static_cast<A_long>(item.Member("width").Whole(kMinPixels, kMaxPixels));
    const auto height = static_cast<A_long>(item.Member("height").Whole(kMinPixels, kMaxPixels));
    const A_Ratio aspect =
        ToRatio(item.Member("pixelAspect").Ranged(kMinPixelAspect, kMaxPixelAspect));
    if (kind == ItemType::kComp) {
      const double duration = item.Member("duration").Time(kMinDuration);
      const double rate = item.Member("frameRate").Ranged(kMinFrameRate, kMaxFrameRate);
      std::optional<A_Ratio> ratio;
      if (std::optional<JsonField> r = item.Optional("frameRateRatio")) {
        if (!r->value().is_array() || r->Size() != 2) {
          r->Fail("must be [numerator, denominator]");
        }
        // Both parts start at 1, so the denominator is never zero. It may go up to UINT_MAX
        // because that half of A_Ratio is unsigned, while the numerator is signed. An example is
        // [30000, 1001].
        ratio = A_Ratio{static_cast<A_long>(r->At(0).Whole(1, INT_MAX)),
                        static_cast<A_u_long>(r->At(1).Whole(1, UINT_MAX))};
      }
      // The return type is spelled out because the lambda would otherwise deduce Item and return a
      // copy.
      return item.Guard([&]() -> Item& {
        return project_.NewComp(name, 0, width, height, aspect, duration, rate, ratio);
      });
    }
    if (kind == ItemType::kNullSource) {
      return project_.NewSolid(name, 0, width, height, AEGP_ColorVal{1, 1, 1, 1}, aspect,
                               ItemType::kNullSource);
    }
    const JsonField color = item.Member("color");
    // The four numbers come in the order alpha, red, green, blue, which is also the order of
    // AEGP_ColorVal: [1, 0.5, 0, 0] is an opaque dark red.
    const Value argb = ReadValue(color, ValueKind::kColor);
    return project_.NewSolid(name, 0, width, height,
                             AEGP_ColorVal{argb.n[0], argb.n[1], argb.n[2], argb.n[3]}, aspect);
  }

  // Needs all items made: the parent is found by id among them and has to be a folder.
  void File(const JsonField& parent, Item& item) {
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
      parent.Guard([&] { project_.MoveItem(item, *folder); });
    }
  }

  // Builds the layers, then links them in a second loop, because a parent may stand above or below
  // its child in the list.
  void Layers(const JsonField& layers, Item& comp) {
    const std::size_t count = layers.Size();
    std::vector<Layer*> made(count, nullptr);
    // Each new layer goes on top: made from the bottom up.
    for (std::size_t i = count; i-- > 0;) {
      made[i] = &OneLayer(layers.At(i), comp);
    }
    std::vector<std::size_t> parents(count, kNoParent);
    for (std::size_t i = 0; i < count; ++i) {
      const std::optional<JsonField> parent = layers.At(i).OptionalNotNull("parent");
      if (!parent) {
        continue;
      }
      // The dump names a parent by its index in this same list; the model wants the uid, which is
      // looked up through made below.
      parents[i] = static_cast<std::size_t>(parent->Whole(0, static_cast<long long>(count) - 1));
      if (parents[i] == i) {
        parent->Fail("a layer cannot be its own parent");
      }
      made[i]->parentUid = made[parents[i]]->uid;
    }
    // The loop above catches only a layer that is its own parent. Longer rings, such as 0 to 1 and
    // 1 back to 0, show once all links are known.
    RefuseParentCycle(layers, parents, made);
  }

  // Makes the layer from its source item, then overwrites what the dump states. Items calls this
  // after its other passes, so a source listed later than the composition is found.
  Layer& OneLayer(const JsonField& l, Item& comp) {
    const std::string name = l.Member("name").Text();
    const JsonField sourceField = l.Member("source");
    const A_long sourceId = Id(sourceField);
    Item* source = project_.FindItem(sourceId);
    if (source == nullptr) {
      sourceField.Fail("no item with id " + std::to_string(sourceId));
    }
    const double duration = l.Member("duration").Positive();
    Layer& layer = sourceField.Guard(
        [&]() -> Layer& { return project_.NewLayer(comp, *source, name, duration); });
    layer.isNull = l.Member("null").Flag();
    const JsonField flags = l.Member("flags");
    layer.videoActive = flags.Member("videoActive").Flag();
    layer.is3D = flags.Member("layerIs3D").Flag();
    layer.motionBlur = flags.Member("motionBlur").Flag();
    // Has to be set before the streams, effects and masks below: ReadStream subtracts it from
    // their key times, and a layer still at its initial offset would get shifted keys.
    layer.offset = l.Member("offset").Number();
    layer.inPoint = l.Member("inPoint").Number();
    const JsonField transfer = l.Member("transferMode");
    // The three transfer members are kept as plain numbers, 0 or above, and are not matched
    // against a list of names.
    layer.transfer.mode = static_cast<PF_TransferMode>(transfer.Member("mode").Whole(0, INT_MAX));
    layer.transfer.flags =
        static_cast<AEGP_TransferFlags>(transfer.Member("flags").Whole(0, INT_MAX));
    layer.transfer.track_matte =
        static_cast<AEGP_TrackMatte>(transfer.Member("trackMatte").Whole(0, INT_MAX));
    Streams(l.Member("streams"), layer);
    Effects(l.Member("effects"), layer);
    const JsonField masks = l.Member("masks");
    for (std::size_t i = 0; i < masks.Size(); ++i) {
      const JsonField m = masks.At(i);
      Mask& mask = project_.NewMask(layer);
      mask.rotoBezier = m.Member("rotoBezier").Flag();
      ReadStream(m.Member("path"), *mask.path, layer.offset, project_);
    }
    return layer;
  }

  // The new layer's own streams decide what the dump must hold. Each is looked up by its dumpKey,
  // and a missing one is refused.
  void Streams(const JsonField& streams, Layer& layer) {
    std::set<std::string> read;
    ForEachLayerStream(*layer.root, [&](Stream& stream) {
      ReadStream(streams.Member(stream.dumpKey), stream, layer.offset, project_);
      read.insert(stream.dumpKey);
    });
    for (const auto& entry : streams.value().items()) {
      if (read.count(entry.key()) == 0) {
        // Member is called here just to get a field with the full path for the message.
        streams.Member(entry.key()).Fail("unknown stream");
      }
    }
  }

  // Adds the effects in the order listed. The one whose match name is kEffectMatchName becomes the
  // project's instance; the others go in as ordinary effects.
  void Effects(const JsonField& effects, Layer& layer) {
    for (std::size_t i = 0; i < effects.Size(); ++i) {
      const JsonField e = effects.At(i);
      const JsonField matchField = e.Member("matchName");
      const std::string matchName = matchField.Text();
      const std::string name = e.Member("name").Text();
      auto params = Params(e.Member("params"), matchName, layer);
      if (matchName != chainrig::kEffectMatchName) {
        project_.AddEffect(layer, matchName, name, std::move(params));
        continue;
      }
      // The flag belongs to the whole read, so a second instance is refused on another layer or in
      // another composition too.
      if (instanceRead_) {
        matchField.Fail(std::string("a second \"") + chainrig::kEffectMatchName +
                        "\"; the project holds one instance of the effect");
      }
      instanceRead_ = true;
      project_.AttachInstance(layer);
      project_.Instance().name = name;
      project_.SetInstanceParams(std::move(params));
    }
  }

  // Builds the parameter streams apart from the layer; the caller hands them over by move once all
  // have been read.
  std::vector<std::unique_ptr<Stream>> Params(const JsonField& params, const std::string& matchName,
                                              const Layer& layer) {
    // An effect the host knows lends its parameters' kinds; the value's shape must fit them.
    const auto [width, height] = project_.LayerSize(layer);
    const std::vector<std::unique_ptr<Stream>> known = EffectParams(matchName, width, height);
    std::vector<std::unique_ptr<Stream>> read;
    for (std::size_t i = 0; i < params.Size(); ++i) {
      const JsonField p = params.At(i);
      const JsonField index = p.Member("index");
      // Indexes count from 1, so entry 0 must say 1. The match name and the known kind below are
      // both picked by position, and a gap or swap would give a parameter the wrong ones.
      if (index.Whole(1, INT_MAX) != static_cast<long long>(i) + 1) {
        index.Fail("must be " + std::to_string(i + 1) + ": parameters are listed in order");
      }
      // Past the known parameters the kind is guessed from the form of the value: [0.5, 0.5] makes
      // a two-number stream, and its keys must then have two numbers as well.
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
  // The fields refer into the dump rather than copying it, so it must live until Read returns.
  return Reader().Read(JsonField(dump, DocumentKind::kDump));
}

ProjectDump ReadDumpText(const std::string& text) {
  // The parsed tree is a temporary that lasts until the end of this statement, long enough for
  // ReadDump to copy out what it needs.
  return ReadDump(ParseDocument(text, DocumentKind::kDump));
}

}  // namespace chainrig::sim
