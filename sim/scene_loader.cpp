// A scene's text read into a project, with its controls kept for later and its press list.
#include <map>
#include <optional>
#include <unordered_set>

#include "sim/installed_effects.h"
#include "sim/quoted.h"
#include "sim/scene.h"
#include "sim/scene_json.h"

namespace sim {
namespace {

using namespace scene_json;  // the checked readers are this file's vocabulary

// Runs a project call and turns its ProjectError into a SceneError, so that the message names a
// place in the scene. The return type is decltype(fn()) because plain auto would drop the
// reference and give the caller a copy of the new item or layer.
template <class Fn>
auto Guard(const std::string& field, Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const ProjectError& e) {
    throw SceneError(field, e.what());
  }
}

// A layer as Press looks it up; positionKeys is the number of keys its scene entry lists, the
// upper limit for moveKey.
struct LayerRef {
  Layer* layer;
  std::string field;
  std::size_t positionKeys;
};

// Builds the project in steps that must run in the order Folders, Comps, Press: Comps looks up
// parent folders in folderIds_, layers look up source comps in compIds_, and Press finds its
// layers in layerRefs_. The maps are keyed by the names used in the scene, which is why folder
// names and comp names must each be unique. The builder writes straight into the Scene it is
// given, so that scene must outlive it and is left half built after an exception.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene), project_(scene.project) {}

  // The host block and both its members are optional; what is absent keeps the value that the
  // scene or project started with.
  void Host(const json& root) {
    auto host = root.find("host");
    if (host == root.end()) {
      return;
    }
    KnownFields(Object(*host, "host"), "host", {"version", "installedEffects"});
    if (auto v = host->find("version"); v != host->end()) {
      Array(*v, "host.version");
      if (v->size() != 2) {
        throw SceneError("host.version", "must be [major, minor]");
      }
      scene_.versionMajor = static_cast<A_short>(Whole((*v)[0], "host.version[0]", 0, 32767));
      scene_.versionMinor = static_cast<A_short>(Whole((*v)[1], "host.version[1]", 0, 32767));
    }
    if (auto e = host->find("installedEffects"); e != host->end()) {
      Array(*e, "host.installedEffects");
      std::vector<std::string> names;
      for (std::size_t i = 0; i < e->size(); ++i) {
        const std::string field = At("host.installedEffects", i);
        names.push_back(Text((*e)[i], field));
        if (!IsKnownEffect(names.back())) {
          throw SceneError(field, "unknown effect " + Quoted(names.back()));
        }
      }
      // Handed over once every name has passed. An empty list is handed over too, unlike an absent
      // one.
      project_.SetInstalledEffects(names);
    }
  }

  void Folders(const json& project) {
    auto folders = project.find("folders");
    if (folders == project.end()) {
      return;
    }
    Array(*folders, "project.folders");
    // A first pass checks and indexes all the names, so a parent may be listed after its child and
    // the second pass can read names without checking them again.
    std::map<std::string, std::size_t> listed;
    for (std::size_t i = 0; i < folders->size(); ++i) {
      const std::string field = At("project.folders", i);
      const json& f = Object((*folders)[i], field);
      KnownFields(f, field, {"name", "parent"});
      const std::string name = Name(Require(f, "name", field), Dot(field, "name"));
      if (!listed.emplace(name, i).second) {
        throw SceneError(Dot(field, "name"), "a second folder named " + Quoted(name));
      }
    }
    // Each folder is made after its parent: the chain of parents not yet made is followed up to
    // one that is (or to the root folder), then made from the top down. A long chain of nested
    // folders takes no deeper stack than a short one.
    std::vector<int> state(folders->size(), 0);  // 0 new, 1 on the chain being made, 2 made
    std::vector<A_long> ids(folders->size(), 0);
    std::vector<std::size_t> chain;
    // With A in B and B in C, listed A, B, C, the first round collects the chain 0, 1, 2 and makes
    // C, B, A. The next two rounds find their folder made and do nothing.
    for (std::size_t first = 0; first < folders->size(); ++first) {
      A_long parentId = 0;
      for (std::size_t i = first; state[i] != 2;) {
        // Marked before the parent is looked up, so a folder that names itself is caught as a
        // cycle too.
        state[i] = 1;
        chain.push_back(i);
        const std::string field = At("project.folders", i);
        const json& f = (*folders)[i];
        auto parent = f.find("parent");
        if (parent == f.end() || parent->is_null()) {
          break;
        }
        const std::string parentName = Text(*parent, Dot(field, "parent"));
        auto it = listed.find(parentName);
        if (it == listed.end()) {
          throw SceneError(Dot(field, "parent"), "no listed folder " + Quoted(parentName));
        }
        if (state[it->second] == 1) {
          throw SceneError(Dot(field, "parent"), "folders that hold each other");
        }
        if (state[it->second] == 2) {
          parentId = ids[it->second];
          break;
        }
        i = it->second;
      }
      // Taken from the back, where the outermost folder is; each id made becomes the parent of the
      // next folder inward.
      for (; !chain.empty(); chain.pop_back()) {
        const std::size_t i = chain.back();
        const std::string name = (*folders)[i]["name"].get<std::string>();
        ids[i] = project_.NewFolder(name, parentId).id;
        folderIds_[name] = ids[i];
        state[i] = 2;
        parentId = ids[i];
      }
    }
  }

  void Comps(const json& project) {
    const json& comps = Array(Require(project, "comps", "project"), "project.comps");
    std::vector<Item*> made;
    for (std::size_t i = 0; i < comps.size(); ++i) {
      const std::string field = At("project.comps", i);
      const json& c = Object(comps[i], field);
      KnownFields(c, field,
                  {"name", "width", "height", "pixelAspect", "duration", "frameRate",
                   "parentFolder", "layers"});
      const std::string name = Name(Require(c, "name", field), Dot(field, "name"));
      // Names are unique over the whole project, whatever folder the comps are in, because layers
      // name their source comp by name alone.
      if (compIds_.count(name) != 0) {
        throw SceneError(Dot(field, "name"), "a second composition named " + Quoted(name));
      }
      A_long parentId = 0;
      if (auto p = c.find("parentFolder"); p != c.end() && !p->is_null()) {
        const std::string folder = Text(*p, Dot(field, "parentFolder"));
        auto it = folderIds_.find(folder);
        if (it == folderIds_.end()) {
          throw SceneError(Dot(field, "parentFolder"), "no listed folder " + Quoted(folder));
        }
        parentId = it->second;
      }
      const auto width =
          Whole(Require(c, "width", field), Dot(field, "width"), kMinPixels, kMaxPixels);
      const auto height =
          Whole(Require(c, "height", field), Dot(field, "height"), kMinPixels, kMaxPixels);
      double aspect = 1.0;
      if (auto a = c.find("pixelAspect"); a != c.end()) {
        aspect = Ranged(*a, Dot(field, "pixelAspect"), kMinPixelAspect, kMaxPixelAspect);
      }
      const double duration =
          Time(Require(c, "duration", field), Dot(field, "duration"), kMinDuration);
      const double rate = Ranged(Require(c, "frameRate", field), Dot(field, "frameRate"),
                                 kMinFrameRate, kMaxFrameRate);
      // The values are read first, each with its own field in the message; what NewComp itself
      // refuses is reported against the whole comp.
      Item& comp = Guard(field, [&]() -> Item& {
        return project_.NewComp(name, parentId, static_cast<A_long>(width),
                                static_cast<A_long>(height), ToRatio(aspect), duration, rate,
                                std::nullopt);
      });
      compIds_[name] = comp.id;
      made.push_back(&comp);
    }
    // Layers come in a second pass, when all comps exist, so a layer may show a comp listed later.
    // The pointers in made are held across further NewComp calls, which counts on the project
    // keeping its items in place.
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Layers(comps[i], *made[i], At("project.comps", i));
    }
    if (effectLayer_ == nullptr) {
      throw SceneError("project.comps[].layers[].effect", "no layer has \"effect\": true");
    }
    // Layers has refused a second effect layer, so there is exactly one here. The instance is
    // attached after all layers and parents are in place.
    project_.AttachInstance(*effectLayer_);
  }

  void Layers(const json& comp, Item& item, const std::string& compField) {
    auto layersAt = comp.find("layers");
    if (layersAt == comp.end()) {
      return;
    }
    const std::string field = Dot(compField, "layers");
    const json& layers = Array(*layersAt, field);
    std::vector<Item*> sources(layers.size(), nullptr);
    std::optional<std::size_t> effectAt;
    for (std::size_t n = 0; n < layers.size(); ++n) {
      const std::string lfield = At(field, n);
      sources[n] = &Source(Object(layers[n], lfield), item, lfield);
      if (auto e = layers[n].find("effect");
          e != layers[n].end() && Flag(*e, Dot(lfield, "effect"))) {
        // effectSeen_ lasts across comps, so a second effect layer is refused even in another
        // comp. A layer with "effect": false does not count.
        if (effectSeen_) {
          throw SceneError(Dot(lfield, "effect"),
                           "a second layer has \"effect\": true; exactly one layer carries it");
        }
        effectSeen_ = true;
        effectAt = n;
      }
    }
    // Listed top to bottom, and each new layer goes on top: make them from the bottom up.
    std::vector<Layer*> made(layers.size(), nullptr);
    // The test comes before the subtraction, so the unsigned index stops at 0 and an empty list
    // makes no layer. Each layer is stored at its listed place, which keeps made and layers
    // matched index for index.
    for (std::size_t n = layers.size(); n-- > 0;) {
      made[n] = &OneLayer(layers[n], item, *sources[n], At(field, n));
    }
    if (effectAt) {
      effectLayer_ = made[*effectAt];
    }
    // Parents are linked only now, because a layer may name one listed above or below it. Names
    // are sought in this comp alone.
    for (std::size_t n = 0; n < layers.size(); ++n) {
      auto parent = layers[n].find("parent");
      if (parent == layers[n].end() || parent->is_null()) {
        continue;
      }
      const std::string pfield = Dot(At(field, n), "parent");
      const std::string name = Text(*parent, pfield);
      Layer* found = nullptr;
      for (Layer* other : made) {
        // A layer cannot be its own parent, but another layer with the same name can.
        if (other->name == name && other != made[n]) {
          found = other;
        }
      }
      if (found == nullptr) {
        throw SceneError(pfield, "no other layer " + Quoted(name) + " in this composition");
      }
      made[n]->parentUid = found->uid;
    }
    RefuseParentCycle(made, field);
  }

  // A layer may not be its own parent through others: the host could place none of them.
  static void RefuseParentCycle(const std::vector<Layer*>& layers, const std::string& field) {
    auto parentOf = [&](const Layer* layer) -> const Layer* {
      for (const Layer* other : layers) {
        if (layer->parentUid != 0 && other->uid == layer->parentUid) {
          return other;
        }
      }
      return nullptr;
    };
    for (std::size_t n = 0; n < layers.size(); ++n) {
      const Layer* up = parentOf(layers[n]);
      // The step limit is for a layer that hangs from a cycle without being in it: with A under B,
      // B under C and C under B, the walk from A never returns to A. It gives up after three
      // steps, and the walk from B finds the cycle.
      for (std::size_t steps = 0; up != nullptr && steps < layers.size(); ++steps) {
        if (up == layers[n]) {
          throw SceneError(
              Dot(At(field, n), "parent"),
              "layers that are each other's parents, through " + Quoted(parentOf(layers[n])->name));
        }
        up = parentOf(up);
      }
    }
  }

  // Gives the item the layer shows: a null or solid gets a new one of its own, and a comp layer
  // shares the comp already made. The kind decides which fields are known, so a width on a null is
  // refused, not ignored.
  Item& Source(const json& l, Item& comp, const std::string& field) {
    const std::string name = Name(Require(l, "name", field), Dot(field, "name"));
    const std::string kind = Text(Require(l, "kind", field), Dot(field, "kind"));
    if (kind == "null") {
      KnownFields(l, field, {"name", "kind", "position", "layerIs3D", "parent", "effect"});
      return project_.NewSolid(name, 0, 100, 100, AEGP_ColorVal{1, 1, 1, 1}, comp.pixelAspect,
                               ItemType::kNullSource);
    }
    if (kind == "solid") {
      KnownFields(l, field,
                  {"name", "kind", "width", "height", "color", "position", "layerIs3D", "parent",
                   "effect"});
      const auto width =
          Whole(Require(l, "width", field), Dot(field, "width"), kMinPixels, kMaxPixels);
      const auto height =
          Whole(Require(l, "height", field), Dot(field, "height"), kMinPixels, kMaxPixels);
      const auto c = Channels(Require(l, "color", field), Dot(field, "color"), false);
      // Channels are scaled from 0 to 255 down to 0.0 to 1.0, with an opaque alpha in front: [255,
      // 128, 0] gives 1.0, 1.0, about 0.502, 0.0.
      return project_.NewSolid(name, 0, static_cast<A_long>(width), static_cast<A_long>(height),
                               AEGP_ColorVal{1.0, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0},
                               comp.pixelAspect);
    }
    if (kind == "comp") {
      KnownFields(l, field,
                  {"name", "kind", "source", "position", "layerIs3D", "parent", "effect"});
      const std::string sfield = Dot(field, "source");
      const std::string sourceName = Text(Require(l, "source", field), sfield);
      auto it = compIds_.find(sourceName);
      if (it == compIds_.end()) {
        throw SceneError(sfield, "no composition " + Quoted(sourceName));
      }
      return *project_.FindItem(it->second);
    }
    throw SceneError(Dot(field, "kind"), "unknown kind " + Quoted(kind) + " (null, solid or comp)");
  }

  Layer& OneLayer(const json& l, Item& comp, Item& source, const std::string& field) {
    // Source has already checked this name, so it is read directly.
    const std::string name = l["name"].get<std::string>();
    Layer& layer = Guard(Dot(field, "source"),
                         [&]() -> Layer& { return project_.NewLayer(comp, source, name, 0.0); });
    if (auto d3 = l.find("layerIs3D"); d3 != l.end()) {
      layer.is3D = Flag(*d3, Dot(field, "layerIs3D"));
    }
    // Stays 0 when no keys are listed, and Press then refuses a moveKey on this layer.
    std::size_t keys = 0;
    if (auto pos = l.find("position"); pos != l.end()) {
      keys = Position(Object(*pos, Dot(field, "position")), layer, Dot(field, "position"));
    }
    layerRefs_.push_back({&layer, field, keys});
    return layer;
  }

  std::size_t Position(const json& pos, Layer& layer, const std::string& field) {
    KnownFields(pos, field, {"value", "keys"});
    Stream& stream = *project_.LayerStream(layer, AEGP_LayerStream_POSITION);
    if (auto v = pos.find("value"); v != pos.end()) {
      const auto p = Point(*v, Dot(field, "value"));
      stream.value.n = {p[0], p[1], p[2], 0.0};
    }
    auto keys = pos.find("keys");
    if (keys == pos.end()) {
      return 0;
    }
    Array(*keys, Dot(field, "keys"));
    // Times seen so far, so that a path of a key per frame is checked in time in proportion to it.
    std::unordered_set<double> times;
    for (const Keyframe& other : stream.keys) {
      times.insert(other.time);
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const std::string kfield = At(Dot(field, "keys"), i);
      const json& k = Object((*keys)[i], kfield);
      KnownFields(k, kfield, {"time", "value"});
      Keyframe key;
      // The scene gives composition time, and keys are stored relative to the layer's offset, the
      // same conversion ApplyEdit makes when it moves a key. The lower limit lets a key lie before
      // time 0.
      key.time = Time(Require(k, "time", kfield), Dot(kfield, "time"), -kMaxSeconds) - layer.offset;
      const auto p = Point(Require(k, "value", kfield), Dot(kfield, "value"));
      key.value.n = {p[0], p[1], p[2], 0.0};
      // insert tells whether the time was new, so the check and the record are one step. Times are
      // compared exactly, after the offset is taken off.
      if (!times.insert(key.time).second) {
        throw SceneError(Dot(kfield, "time"), "a second key at this time");
      }
      stream.keys.push_back(key);
    }
    // Sorted once after the last key, so the scene may list its keys in any order.
    stream.SortKeys();
    return keys->size();
  }

  // Searches the layers of all comps. Layers may share a name until a press action uses it; the
  // name is then refused, since it does not tell which layer is meant.
  const LayerRef& FindLayer(const std::string& name, const std::string& field) const {
    const LayerRef* found = nullptr;
    for (const LayerRef& ref : layerRefs_) {
      if (ref.layer->name == name) {
        if (found != nullptr) {
          throw SceneError(field, "more than one layer is named " + Quoted(name));
        }
        found = &ref;
      }
    }
    if (found == nullptr) {
      throw SceneError(field, "no layer " + Quoted(name));
    }
    return *found;
  }

  void Press(const json& root) {
    auto press = root.find("press");
    if (press == root.end()) {
      // Without a press list the user presses Create once; an empty list gives no action at all.
      scene_.press.push_back({"press[0]", PressCreate{}});
      return;
    }
    Array(*press, "press");
    for (std::size_t i = 0; i < press->size(); ++i) {
      const std::string field = At("press", i);
      const json& p = (*press)[i];
      PressAction action;
      action.field = field;
      if (p.is_string()) {
        if (p.get<std::string>() != "Create") {
          throw SceneError(field, "unknown action " + Quoted(p.get<std::string>()));
        }
        action.act = PressCreate{};
      } else if (p.is_object() && p.size() == 1 && p.contains("set")) {
        action.act = PressSet{Object(p["set"], Dot(field, "set"))};
      } else if (p.is_object() && p.size() == 1 && p.contains("rename")) {
        const std::string f = Dot(field, "rename");
        const json& r = Object(p["rename"], f);
        KnownFields(r, f, {"layer", "to"});
        PressRename rename;
        // The name becomes a uid while loading, so later actions keep using the name in the scene
        // even after an earlier rename.
        rename.layerUid =
            FindLayer(Text(Require(r, "layer", f), Dot(f, "layer")), Dot(f, "layer")).layer->uid;
        rename.to = Name(Require(r, "to", f), Dot(f, "to"));
        action.act = std::move(rename);
      } else if (p.is_object() && p.size() == 1 && p.contains("moveKey")) {
        const std::string f = Dot(field, "moveKey");
        const json& m = Object(p["moveKey"], f);
        KnownFields(m, f, {"layer", "key", "time"});
        const LayerRef& ref =
            FindLayer(Text(Require(m, "layer", f), Dot(f, "layer")), Dot(f, "layer"));
        PressMoveKey move;
        move.layerUid = ref.layer->uid;
        // A layer with three keys takes 1 to 3. The upper limit is at least 1, so the message
        // never reads 1 to 0; key 1 on a layer without keys is refused just below.
        move.key = static_cast<A_long>(
            Whole(Require(m, "key", f), Dot(f, "key"), 1,
                  static_cast<long long>(std::max<std::size_t>(ref.positionKeys, 1))));
        if (ref.positionKeys == 0) {
          throw SceneError(Dot(f, "key"), "the layer has no Position keys");
        }
        move.time = Time(Require(m, "time", f), Dot(f, "time"), 0.0);
        action.act = move;
      } else {
        if (p.is_object() && p.size() == 1) {
          // An object with one unknown member is refused here, with the nearest action named;
          // other shapes go on to the general message.
          KnownFields(p, field, {"set", "rename", "moveKey"});
        }
        throw SceneError(field,
                         "must be \"Create\" or one of {\"set\"}, {\"rename\"}, {\"moveKey\"}");
      }
      scene_.press.push_back(std::move(action));
    }
  }

 private:
  Scene& scene_;
  Project& project_;
  std::map<std::string, A_long> folderIds_;
  std::map<std::string, A_long> compIds_;
  std::vector<LayerRef> layerRefs_;
  Layer* effectLayer_ = nullptr;
  bool effectSeen_ = false;
};

}  // namespace

Scene LoadScene(const std::string& text) {
  CheckText(text);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception&) {
    throw SceneError("scene", "not valid JSON");  // the check above has told every fault so far
  }
  // The empty field makes a member read as "press", with no prefix.
  KnownFields(Object(root, "scene"), "", {"host", "project", "controls", "press"});
  Scene scene;
  Builder builder(scene);
  builder.Host(root);
  KnownFields(Object(Require(root, "project", ""), "project"), "project", {"folders", "comps"});
  // Require has made sure that project exists, so indexing the non-const root finds it and does
  // not add an empty member.
  builder.Folders(root["project"]);
  builder.Comps(root["project"]);
  if (auto c = root.find("controls"); c != root.end()) {
    scene.controls = Object(*c, "controls");
  }
  builder.Press(root);
  return scene;
}

}  // namespace sim
