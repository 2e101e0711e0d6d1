// A scene's text read into a project, with its controls kept for later and its press list.
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>

#include "sim/io/json_reader.h"
#include "sim/io/layer_parents.h"
#include "sim/io/scene.h"
#include "sim/model/enum_names.h"
#include "sim/model/installed_effects.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

using nlohmann::json;

// A layer already made, with the number of Position keys the scene lists for it, which bounds the
// key number a moveKey may give.
struct LayerRef {
  Layer* layer;
  std::size_t positionKeys;
};

using PressAct = decltype(PressAction::act);
constexpr const char* kCreate = "Create";

// Every layer's fields, around those of its kind, in the order a message lists them.
std::vector<const char*> LayerFields(std::initializer_list<const char*> ofKind) {
  std::vector<const char*> fields = {"name", "kind"};
  fields.insert(fields.end(), ofKind);
  fields.insert(fields.end(), {"position", "layerIs3D", "parent", "effect"});
  return fields;
}

// Fills the scene in a fixed order: Folders records the folder ids that Comps looks up, and Comps
// records the composition ids and layers that CompSource and Press look up. It holds references
// into the Scene and plain pointers to items and layers, so the Scene must outlive it and the
// project must keep those objects in place while more are made.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene), project_(scene.project) {}

  void Host(const JsonField& root) {
    const std::optional<JsonField> host = root.Optional("host");
    if (!host) {
      return;
    }
    host->KnownFields({"version", "installedEffects"});
    if (const std::optional<JsonField> v = host->Optional("version")) {
      if (v->Size() != 2) {
        v->Fail("must be [major, minor]");
      }
      // The limit is the largest A_short, so the casts below cannot cut a version number.
      constexpr long long kMaxVersion = std::numeric_limits<A_short>::max();
      scene_.versionMajor = static_cast<A_short>(v->At(0).Whole(0, kMaxVersion));
      scene_.versionMinor = static_cast<A_short>(v->At(1).Whole(0, kMaxVersion));
    }
    if (const std::optional<JsonField> e = host->Optional("installedEffects")) {
      std::vector<std::string> names;
      for (std::size_t i = 0; i < e->Size(); ++i) {
        const JsonField name = e->At(i);
        names.push_back(name.Text());
        if (!IsKnownEffect(names.back())) {
          name.Fail("unknown effect " + Quoted(names.back()));
        }
      }
      // Called only when the field is given, with every name already checked; an empty array
      // therefore sets an empty list, while an absent field leaves the project as it was.
      project_.SetInstalledEffects(names);
    }
  }

  void Folders(const JsonField& project) {
    const std::optional<JsonField> folders = project.Optional("folders");
    if (!folders) {
      return;
    }
    const std::size_t count = folders->Size();
    // Folder name to its index in the list. Parents are given by name, so a name may stand only
    // once.
    std::map<std::string, std::size_t> listed;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      const JsonField f = folders->At(i).Object();
      f.KnownFields({"name", "parent"});
      const JsonField nameField = f.Member("name");
      names.push_back(nameField.Name());
      if (!listed.emplace(names.back(), i).second) {
        nameField.Fail("a second folder named " + Quoted(names.back()));
      }
    }
    // Each folder is made after its parent: the chain of parents not yet made is followed up to
    // one that is (or to the root folder), then made from the top down.
    const auto parentOf = [&](std::size_t i) {
      const std::optional<JsonField> parent = folders->At(i).OptionalNotNull("parent");
      if (!parent) {
        return kNoParent;
      }
      const std::string parentName = parent->Text();
      auto it = listed.find(parentName);
      if (it == listed.end()) {
        parent->Fail("no listed folder " + Quoted(parentName));
      }
      return it->second;
    };
    // ids[i] is filled when folder i is made. A chain runs from a folder up through its unmade
    // parents, and end is the made folder above them or kNoParent, which becomes parent id 0. With
    // C in B, B in A and A at the root, listed in that order, the chain 0, 1, 2 is walked
    // backwards: A is made under 0, B under A's id, C under B's.
    std::vector<A_long> ids(count, 0);
    const auto make = [&](const std::vector<std::size_t>& chain, std::size_t end) {
      A_long parentId = end == kNoParent ? 0 : ids[end];
      for (auto i = chain.rbegin(); i != chain.rend(); ++i) {
        ids[*i] = project_.NewFolder(names[*i], parentId).id;
        folderIds_[names[*i]] = ids[*i];
        parentId = ids[*i];
      }
    };
    // A folder on a cycle has a parent by definition, so Member finds the field here.
    if (const std::optional<std::size_t> closing = WalkParentChains(count, parentOf, make)) {
      folders->At(*closing).Member("parent").Fail("folders that hold each other");
    }
  }

  void Comps(const JsonField& project) {
    const JsonField comps = project.Member("comps");
    // Every composition is made before any layer, so that a layer may have as its source a
    // composition listed further down. The pointers are in list order for the second pass.
    std::vector<Item*> made;
    for (std::size_t i = 0; i < comps.Size(); ++i) {
      const JsonField c = comps.At(i).Object();
      c.KnownFields({"name", "width", "height", "pixelAspect", "duration", "frameRate",
                     "parentFolder", "layers"});
      const JsonField nameField = c.Member("name");
      const std::string name = nameField.Name();
      if (compIds_.count(name) != 0) {
        nameField.Fail("a second composition named " + Quoted(name));
      }
      A_long parentId = 0;
      if (const std::optional<JsonField> p = c.OptionalNotNull("parentFolder")) {
        const std::string folder = p->Text();
        auto it = folderIds_.find(folder);
        if (it == folderIds_.end()) {
          p->Fail("no listed folder " + Quoted(folder));
        }
        parentId = it->second;
      }
      // The range is checked before the cast, so the value fits once it is narrowed.
      const auto width = static_cast<A_long>(c.Member("width").Whole(kMinPixels, kMaxPixels));
      const auto height = static_cast<A_long>(c.Member("height").Whole(kMinPixels, kMaxPixels));
      double aspect = 1.0;
      if (const std::optional<JsonField> a = c.Optional("pixelAspect")) {
        aspect = a->Ranged(kMinPixelAspect, kMaxPixelAspect);
      }
      const double duration = c.Member("duration").Time(kMinDuration);
      const double rate = c.Member("frameRate").Ranged(kMinFrameRate, kMaxFrameRate);
      // The lambda must state Item& as its return type: without it the item would be returned as a
      // copy, and the pointer kept below would not be to the project's own. Guard passes the
      // reference through and retells a ProjectError as this composition's field.
      Item& comp = c.Guard([&]() -> Item& {
        return project_.NewComp(name, parentId, width, height, ToRatio(aspect), duration, rate,
                                std::nullopt);
      });
      compIds_[name] = comp.id;
      made.push_back(&comp);
    }
    for (std::size_t i = 0; i < comps.Size(); ++i) {
      Layers(comps.At(i), *made[i]);
    }
    // Layers refuses a second effect layer, so this is the other half of "exactly one". No single
    // field is at fault, hence the general path in place of a JsonField.
    if (effectLayer_ == nullptr) {
      throw SceneError("project.comps[].layers[].effect", "no layer has \"effect\": true");
    }
    project_.AttachInstance(*effectLayer_);
  }

  void Layers(const JsonField& comp, Item& item) {
    const std::optional<JsonField> layers = comp.Optional("layers");
    if (!layers) {
      return;
    }
    const std::size_t count = layers->Size();
    // Three passes: sources in listed order, then layers from the bottom up, then parents, which
    // may stand above or below their children and so need every layer made.
    std::vector<Item*> sources(count, nullptr);
    std::optional<std::size_t> effectAt;
    for (std::size_t n = 0; n < count; ++n) {
      const JsonField l = layers->At(n).Object();
      sources[n] = &Source(l, item);
      if (const std::optional<JsonField> e = l.Optional("effect"); e && e->Flag()) {
        // effectLayer_ cannot serve for this check, as it is set only after the second pass and
        // would miss two effect layers in one composition. effectSeen_ is kept across
        // compositions, so a second one elsewhere is refused too.
        if (effectSeen_) {
          e->Fail("a second layer has \"effect\": true; exactly one layer carries it");
        }
        effectSeen_ = true;
        effectAt = n;
      }
    }
    // Listed top to bottom, and each new layer goes on top: make them from the bottom up.
    std::vector<Layer*> made(count, nullptr);
    // The index is unsigned, so it is tested before it is lowered: a count of 3 gives 2, 1, 0, and
    // a count of 0 gives no pass at all.
    for (std::size_t n = count; n-- > 0;) {
      made[n] = &OneLayer(layers->At(n), item, *sources[n]);
    }
    if (effectAt) {
      effectLayer_ = made[*effectAt];
    }
    std::vector<std::size_t> parents(count, kNoParent);
    for (std::size_t n = 0; n < count; ++n) {
      const std::optional<JsonField> parent = layers->At(n).OptionalNotNull("parent");
      if (!parent) {
        continue;
      }
      const std::string name = parent->Text();
      // A layer never matches itself, so naming itself is refused below unless another layer
      // shares the name. The loop does not stop at a match: of several other layers with that
      // name, the last listed is taken.
      for (std::size_t other = 0; other < count; ++other) {
        if (other != n && made[other]->name == name) {
          parents[n] = other;
        }
      }
      if (parents[n] == kNoParent) {
        parent->Fail("no other layer " + Quoted(name) + " in this composition");
      }
      made[n]->parentUid = made[parents[n]]->uid;
    }
    RefuseParentCycle(*layers, parents, made);
  }

  // The layer's source, made by its kind; its fields are checked once the kind is known.
  Item& Source(const JsonField& l, Item& comp) {
    // One row for each kind, built on first use. A new kind needs a row here with its own fields
    // and a method that returns its source; the message for an unknown kind follows from the
    // table.
    static const LayerKind kKinds[] = {
        {"null", LayerFields({}), &Builder::NullSource},
        {"solid", LayerFields({"width", "height", "color"}), &Builder::SolidSource},
        {"comp", LayerFields({"source"}), &Builder::CompSource}};
    // Name checks the field here, which OneLayer relies on when it reads the same field unchecked.
    const std::string name = l.Member("name").Name();
    const JsonField kindField = l.Member("kind");
    const std::string kind = kindField.Text();
    const LayerKind* found = RowNamed(kKinds, kind);
    if (found == nullptr) {
      kindField.Fail("unknown kind " + Quoted(kind) + " (" + NamesListed(kKinds) + ")");
    }
    l.KnownFields(found->fields);
    return (this->*found->source)(l, name, comp);
  }

  Item& NullSource(const JsonField& /*l*/, const std::string& name, Item& comp) {
    // A null takes no size or colour from the scene: its source is a 100 by 100 white solid under
    // parent id 0, with the pixel aspect of the composition it is in.
    return project_.NewSolid(name, 0, 100, 100, AEGP_ColorVal{1, 1, 1, 1}, comp.pixelAspect,
                             ItemType::kNullSource);
  }

  Item& SolidSource(const JsonField& l, const std::string& name, Item& comp) {
    const auto width = static_cast<A_long>(l.Member("width").Whole(kMinPixels, kMaxPixels));
    const auto height = static_cast<A_long>(l.Member("height").Whole(kMinPixels, kMaxPixels));
    const auto c = l.Member("color").Channels(false);
    // The colour goes in as alpha, red, green, blue, each from 0 to 1: [255, 128, 0] becomes 1.0,
    // 1.0, about 0.502, 0.0. Alpha is fixed at 1.0, as Channels is told not to allow one.
    return project_.NewSolid(name, 0, width, height,
                             AEGP_ColorVal{1.0, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0},
                             comp.pixelAspect);
  }

  Item& CompSource(const JsonField& l, const std::string& /*name*/, Item& /*comp*/) {
    // Makes no item, but returns the composition made in the first pass of Comps, so several
    // layers can share one source.
    const JsonField sourceField = l.Member("source");
    const std::string sourceName = sourceField.Text();
    auto it = compIds_.find(sourceName);
    if (it == compIds_.end()) {
      sourceField.Fail("no composition " + Quoted(sourceName));
    }
    return *project_.FindItem(it->second);
  }

  Layer& OneLayer(const JsonField& l, Item& comp, Item& source) {
    // Indexing a const JSON object by a key it lacks is undefined in nlohmann's library, so Source
    // must have run on this layer first.
    const std::string name = l.value()["name"].get<std::string>();
    // Only a composition's layer can be refused, for its source.
    const std::optional<JsonField> sourceField = l.Optional("source");
    Layer& layer = (sourceField ? *sourceField : l).Guard([&]() -> Layer& {
      return project_.NewLayer(comp, source, name, 0.0);
    });
    if (const std::optional<JsonField> d3 = l.Optional("layerIs3D")) {
      layer.is3D = d3->Flag();
    }
    // Stays 0 when there is no position or it has no keys, which MoveKey later refuses.
    std::size_t keys = 0;
    if (const std::optional<JsonField> pos = l.Optional("position")) {
      keys = Position(pos->Object(), layer);
    }
    layerRefs_.push_back({&layer, keys});
    return layer;
  }

  // Sets the layer's Position from the scene and returns how many keys the scene lists. The plain
  // value is stored even when keys are given as well.
  std::size_t Position(const JsonField& pos, Layer& layer) {
    pos.KnownFields({"value", "keys"});
    Stream& stream = *project_.LayerStream(layer, AEGP_LayerStream_POSITION);
    if (const std::optional<JsonField> v = pos.Optional("value")) {
      const auto p = v->Point();
      stream.value.n = {p[0], p[1], p[2], 0.0};
    }
    const std::optional<JsonField> keys = pos.Optional("keys");
    if (!keys) {
      return 0;
    }
    // Times seen so far, so that a path of a key per frame is checked in time in proportion to it.
    std::unordered_set<double> times;
    for (const Keyframe& other : stream.keys) {
      times.insert(other.time);
    }
    for (std::size_t i = 0; i < keys->Size(); ++i) {
      const JsonField k = keys->At(i).Object();
      k.KnownFields({"time", "value"});
      const JsonField time = k.Member("time");
      Keyframe key;
      // The scene gives key times in composition time, while the stream holds them relative to the
      // layer's offset: with an offset of 2, a time of 5 is stored as 3. Times before zero are
      // accepted down to -kMaxSeconds.
      key.time = time.Time(-kMaxSeconds) - layer.offset;
      const auto p = k.Member("value").Point();
      key.value.n = {p[0], p[1], p[2], 0.0};
      // insert tells whether the time is new; two keys clash only when their stored times are
      // exactly equal.
      if (!times.insert(key.time).second) {
        time.Fail("a second key at this time");
      }
      stream.keys.push_back(key);
    }
    // The scene may list its keys in any order, so they are sorted once, after the last is added.
    stream.SortKeys();
    return keys->Size();
  }

  // Looks through the layers of all compositions and goes on past the first match, since a name
  // that fits two layers is refused as ambiguous. The reference returned points into layerRefs_,
  // so no layer may be added while it is in use.
  const LayerRef& FindLayer(const JsonField& field) const {
    const std::string name = field.Text();
    const LayerRef* found = nullptr;
    for (const LayerRef& ref : layerRefs_) {
      if (ref.layer->name == name) {
        if (found != nullptr) {
          field.Fail("more than one layer is named " + Quoted(name));
        }
        found = &ref;
      }
    }
    if (found == nullptr) {
      field.Fail("no layer " + Quoted(name));
    }
    return *found;
  }

  void Press(const JsonField& root) {
    static const PressKind kEdits[] = {
        {"set", &Builder::Set}, {"rename", &Builder::Rename}, {"moveKey", &Builder::MoveKey}};
    const std::optional<JsonField> press = root.Optional("press");
    if (!press) {
      // Without a press list the scene presses Create once. An empty list is different: it gives
      // no actions.
      scene_.press.push_back({"press[0]", PressCreate{}});
      return;
    }
    for (std::size_t i = 0; i < press->Size(); ++i) {
      const JsonField p = press->At(i);
      const json& v = p.value();
      // Checked before the member's key is read below, since v.begin() has a key only in an object
      // that is not empty.
      const bool edit = v.is_object() && v.size() == 1;
      PressAction action;
      action.field = p.name();
      if (v.is_string()) {
        if (v.get<std::string>() != kCreate) {
          p.Fail("unknown action " + Quoted(v.get<std::string>()));
        }
        action.act = PressCreate{};
      } else if (const PressKind* kind = edit ? RowNamed(kEdits, v.begin().key()) : nullptr) {
        // The row's method reads the object under its key, so each refusal within it carries a
        // path through both the action and the edit.
        action.act = (this->*kind->read)(p.Member(kind->name).Object());
      } else {
        std::vector<const char*> names;
        std::string offered;
        for (const PressKind& e : kEdits) {
          names.push_back(e.name);
          offered += std::string(offered.empty() ? "" : ", ") + "{\"" + e.name + "\"}";
        }
        // An object with one unknown key is most likely a misspelt edit, so KnownFields refuses it
        // with the nearest known name. Other shapes get the general message below.
        if (edit) {
          p.KnownFields(names);
        }
        p.Fail(std::string("must be \"") + kCreate + "\" or one of " + offered);
      }
      scene_.press.push_back(std::move(action));
    }
  }

  // Only checked to be an object by the caller. The values are copied, as the parsed document is
  // gone once LoadScene returns.
  PressAct Set(const JsonField& set) const { return PressSet{set.value()}; }

  PressAct Rename(const JsonField& r) const {
    r.KnownFields({"layer", "to"});
    PressRename rename;
    // The layer is kept by its uid, not by pointer or name. Names are matched as loaded, since
    // reading the list renames nothing: after an action that renames A to B, later actions must
    // still say A.
    rename.layerUid = FindLayer(r.Member("layer")).layer->uid;
    rename.to = r.Member("to").Name();
    return rename;
  }

  PressAct MoveKey(const JsonField& m) const {
    m.KnownFields({"layer", "key", "time"});
    const LayerRef& ref = FindLayer(m.Member("layer"));
    PressMoveKey move;
    move.layerUid = ref.layer->uid;
    const JsonField key = m.Member("key");
    // With 3 keys this accepts 1 to 3. With none, the upper bound is raised to 1 to keep the range
    // valid, so key 1 passes here and gets the clearer refusal below.
    move.key = static_cast<A_long>(
        key.Whole(1, static_cast<long long>(std::max<std::size_t>(ref.positionKeys, 1))));
    if (ref.positionKeys == 0) {
      key.Fail("the layer has no Position keys");
    }
    // Unlike the key times read in Position, the new time may not be negative.
    move.time = m.Member("time").Time(0.0);
    return move;
  }

 private:
  // A kind of layer a scene lists: the fields it takes and how its source is made.
  struct LayerKind {
    const char* name;
    std::vector<const char*> fields;
    Item& (Builder::*source)(const JsonField& layer, const std::string& name, Item& comp);
  };
  // An edit of the press list, an object of one member: its key and how its value is read.
  struct PressKind {
    const char* name;
    // The readers are const: they look layers up and return an action, and leave the project
    // unchanged.
    PressAct (Builder::*read)(const JsonField& edit) const;
  };

  Scene& scene_;
  Project& project_;
  std::map<std::string, A_long> folderIds_;
  std::map<std::string, A_long> compIds_;
  std::vector<LayerRef> layerRefs_;
  Layer* effectLayer_ = nullptr;
  bool effectSeen_ = false;
};

}  // namespace

// Parses the text and runs the Builder over it. The steps depend on one another, and Press comes
// last because its edits look up layers made by Comps. A refusal leaves by exception, so the
// caller never gets a half-built scene.
Scene LoadScene(const std::string& text) {
  const json document = ParseDocument(text, DocumentKind::kScene);
  // Object returns a reference to the temporary it is called on, so root must be a copy; a
  // reference here would dangle after this statement.
  const JsonField root = JsonField(document, DocumentKind::kScene).Object();
  root.KnownFields({"host", "project", "controls", "press"});
  Scene scene;
  Builder builder(scene);
  builder.Host(root);
  const JsonField project = root.Member("project").Object();
  project.KnownFields({"folders", "comps"});
  builder.Folders(project);
  builder.Comps(project);
  if (const std::optional<JsonField> c = root.Optional("controls")) {
    // Copied out of the document, whose values the JsonFields only point to. Without the field,
    // controls stays an empty object.
    scene.controls = c->Object().value();
  }
  builder.Press(root);
  return scene;
}

}  // namespace chainrig::sim
