/*
 * Turns the JSON text of a scene into a project, host settings and a list of press actions, and
 * later applies control values and edits. The text is read twice: a streaming check reports faults
 * with their place, then the parsed tree goes through a builder that makes folders, compositions
 * and layers in that order, since each looks up what the earlier ones made. Faults are thrown as
 * SceneError with the path of the field, which the helpers pass down and extend. Control values
 * take two steps: they are resolved against the registered parameters, then written to a session
 * where they differ.
 */
#include "sim/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_set>

#include "sim/installed_effects.h"
#include "sim/param_state.h"
#include "sim/session.h"

namespace sim {
namespace {

using nlohmann::json;

std::string At(const std::string& field, std::size_t i) {
  return field + "[" + std::to_string(i) + "]";
}
// The empty field stands for the root, so its members read "project" and not ".project".
std::string Dot(const std::string& field, const std::string& key) {
  return field.empty() ? key : field + "." + key;
}

// The result refers into the object, so it lives only as long as the object does.
const json& Require(const json& object, const std::string& key, const std::string& field) {
  auto it = object.find(key);
  if (it == object.end()) {
    throw SceneError(Dot(field, key), "missing");
  }
  return *it;
}

const json& Object(const json& j, const std::string& field) {
  if (!j.is_object()) {
    throw SceneError(field, "must be an object");
  }
  return j;
}

const json& Array(const json& j, const std::string& field) {
  if (!j.is_array()) {
    throw SceneError(field, "must be an array");
  }
  return j;
}

double Number(const json& j, const std::string& field) {
  if (!j.is_number()) {
    throw SceneError(field, "must be a number");
  }
  const double v = j.get<double>();
  // The range tests of the callers rely on this: a NaN compares false with both bounds and would
  // slip through them.
  if (!std::isfinite(v)) {
    throw SceneError(field, "must be a finite number");
  }
  return v;
}

std::string Format(double v) {
  json j = v;
  // Whole numbers print without a fraction, 3 and not 3.0. The limit of 1e15 keeps the cast inside
  // long long and the digits exact.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    j = static_cast<long long>(v);
  }
  return j.dump();
}

double Ranged(const json& j, const std::string& field, double lo, double hi) {
  const double v = Number(j, field);
  // Both bounds are allowed values.
  if (v < lo || v > hi) {
    throw SceneError(field, Format(v) + " is outside " + Format(lo) + " to " + Format(hi));
  }
  return v;
}

long long Whole(const json& j, const std::string& field, long long lo, long long hi) {
  // The range is tested before the cast below, which would be undefined for a value long long
  // cannot hold. The test for a fraction follows, so 5.0 is taken as 5 and 5.5 is refused.
  const double v = Ranged(j, field, static_cast<double>(lo), static_cast<double>(hi));
  if (v != std::floor(v)) {
    throw SceneError(field, Format(v) + " is not a whole number");
  }
  return static_cast<long long>(v);
}

std::string Text(const json& j, const std::string& field) {
  if (!j.is_string()) {
    throw SceneError(field, "must be a string");
  }
  return j.get<std::string>();
}

// A name as the host holds it: it hands names back in buffers of kMaxNameLength bytes and a zero,
// so a longer name would come back cut, and a NUL would end it early.
std::string Name(const json& j, const std::string& field) {
  std::string name = Text(j, field);
  // The length counts UTF-8 bytes, not characters: an accented letter usually takes two of them.
  if (name.size() > kMaxNameLength) {
    throw SceneError(field, "is " + std::to_string(name.size()) +
                                " bytes long; the host holds names of at most " +
                                std::to_string(kMaxNameLength) + " bytes");
  }
  if (name.find('\0') != std::string::npos) {
    throw SceneError(field, "holds a NUL character, which would end the name for the host");
  }
  return name;
}

// Seconds the host's time type holds, from lo on.
double Time(const json& j, const std::string& field, double lo) {
  const double v = Number(j, field);
  // Callers choose only the lower bound: a duration starts at kMinDuration, a listed key may be as
  // early as -kMaxSeconds, and a moved key starts at 0.
  if (v < lo || v > kMaxSeconds) {
    throw SceneError(field, Format(v) + " s is outside the host's times, " + Format(lo) + " to " +
                                Format(kMaxSeconds) + " s");
  }
  return v;
}

bool Flag(const json& j, const std::string& field) {
  if (!j.is_boolean()) {
    throw SceneError(field, "must be true or false");
  }
  return j.get<bool>();
}

std::array<double, 3> Point(const json& j, const std::string& field) {
  Array(j, field);
  if (j.size() != 2 && j.size() != 3) {
    throw SceneError(field, "must hold 2 or 3 numbers");
  }
  // With two numbers the third coordinate stays 0.
  std::array<double, 3> p{};
  for (std::size_t i = 0; i < j.size(); ++i) {
    p[i] = Number(j[i], At(field, i));
  }
  return p;
}

// Colour channels 0 to 255; alpha when given.
std::array<long long, 4> Channels(const json& j, const std::string& field, bool alphaAllowed) {
  Array(j, field);
  if (j.size() != 3 && !(alphaAllowed && j.size() == 4)) {
    throw SceneError(field,
                     alphaAllowed ? "must be [r, g, b] or [r, g, b, a]" : "must be [r, g, b]");
  }
  // The order is red, green, blue, alpha, and a missing alpha means opaque. Code that fills a host
  // colour must reorder, as the host puts alpha first.
  std::array<long long, 4> c{0, 0, 0, 255};
  for (std::size_t i = 0; i < j.size(); ++i) {
    c[i] = Whole(j[i], At(field, i), 0, 255);
  }
  return c;
}

// The text's first reading, before the JSON library builds anything: it stops at nesting deeper
// than any scene needs (the library's copies and dumps of values recurse) and at numbers beyond a
// double, and tells those and every other fault of the text in our words, with where it is.
class TextCheck {
 public:
  explicit TextCheck(const std::string& text) : text_(text) {}

  // These are the events of the library's SAX parser; returning true lets it read on. The values
  // are ignored, since only the count of elements matters for naming a place.
  bool null() { return Element(); }
  bool boolean(bool) { return Element(); }
  bool number_integer(json::number_integer_t) { return Element(); }
  bool number_unsigned(json::number_unsigned_t) { return Element(); }
  bool number_float(json::number_float_t, const json::string_t&) { return Element(); }
  bool string(json::string_t&) { return Element(); }
  bool binary(json::binary_t&) { return Element(); }
  bool start_object(std::size_t) { return Open(false); }
  bool key(json::string_t& key) {
    // Remembered so that Field can name the member being read; the next key of the same object
    // replaces it.
    frames_.back().key = key;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    constexpr int kNumberOverflow = 406;  // the library's id for a number beyond a double
    // The number's own event never comes in this case, so its array has not counted it yet and
    // Field must be told so.
    if (e.id == kNumberOverflow) {
      problem_ =
          SceneError(Field(false), "the number " + token + " is beyond the range of numbers");
    } else {
      problem_ = SceneError("scene", "not valid JSON " + Where(position));
    }
    return false;
  }

  // Throws the problem found, if any.
  void Check() {
    // A callback that returns false also makes sax_parse return false. The general message is
    // therefore used only when no callback has recorded a more exact problem.
    if (!json::sax_parse(text_, this) && !problem_) {
      problem_ = SceneError("scene", "not valid JSON");
    }
    if (problem_) {
      throw *problem_;
    }
  }

 private:
  struct Frame {
    bool array;
    std::size_t elements = 0;  // arrays: begun so far
    std::string key;           // objects: the last key read
  };

  bool Element() {
    // Only arrays count; a member of an object is named by its key.
    if (!frames_.empty() && frames_.back().array) {
      ++frames_.back().elements;
    }
    return true;
  }
  bool Open(bool array) {
    // The new array or object is first counted as an element of the array around it, which is why
    // the error below asks for Field(true). With 20 levels already open, the 21st is refused
    // before it gets a frame.
    Element();
    if (frames_.size() >= kMaxNesting) {
      problem_ = SceneError(Field(true), "nested deeper than " + std::to_string(kMaxNesting) +
                                             " levels of arrays and objects");
      return false;
    }
    frames_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  // Where the value being read stands; begun: counted already as an element of its array.
  std::string Field(bool begun) const {
    std::string field;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        // Outer arrays have counted the element that leads inwards, so their index is the count
        // less one. Only the innermost may lag. In {"a": [1, 2, 1e999]} the count is 2 when the
        // third number fails, giving a[2]; a too deep array in that place would have raised the
        // count to 3, giving a[2] again.
        const bool counted = begun || i + 1 < frames_.size();
        field = At(field.empty() ? "scene" : field, counted ? f.elements - 1 : f.elements);
      } else {
        field = Dot(field, f.key);
      }
    }
    return field.empty() ? "scene" : field;
  }

  std::string Where(std::size_t position) const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < position && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const std::string at = "at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (position == 0 || position > text_.size()) {
      return at + ": the text ends early";
    }
    const auto byte = static_cast<unsigned char>(text_[position - 1]);
    // Control bytes and bytes outside ASCII are shown in hex: a single byte cut from a longer
    // UTF-8 character would make the message itself invalid text.
    if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      return at + ", at the byte 0x" + hex;
    }
    return at + ", at '" + std::string(1, static_cast<char>(byte)) + "'";
  }

  static constexpr std::size_t kMaxNesting = 20;
  // Only a reference, so the text must outlive the checker.
  const std::string& text_;
  std::vector<Frame> frames_;
  std::optional<SceneError> problem_;
};

// Gives a project's error the scene field it belongs to. The return type follows the callable
// exactly, so a lambda declared to return a reference passes that reference through without a
// copy.
template <class Fn>
auto Guard(const std::string& field, Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const ProjectError& e) {
    throw SceneError(field, e.what());
  }
}

// A layer as Press needs it; positionKeys is the number of Position keys the scene lists for it.
struct LayerRef {
  Layer* layer;
  std::string field;
  std::size_t positionKeys;
};

// Works directly on the scene it was given, which must outlive it. A throw leaves that scene half
// filled, and LoadScene then drops it.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene), project_(scene.project) {}

  void Host(const json& root) {
    auto host = root.find("host");
    if (host == root.end()) {
      return;
    }
    Object(*host, "host");
    // Both parts are limited to 0 to 32767, the range of the short they are cast to. Without this
    // entry the scene keeps its initial version.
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
          throw SceneError(field, "unknown effect \"" + names.back() + "\"");
        }
      }
      // An empty list is passed on too, and so differs from a missing entry, which leaves the
      // project as it was.
      project_.SetInstalledEffects(names);
    }
  }

  void Folders(const json& project) {
    auto folders = project.find("folders");
    if (folders == project.end()) {
      return;
    }
    Array(*folders, "project.folders");
    std::map<std::string, std::size_t> listed;
    for (std::size_t i = 0; i < folders->size(); ++i) {
      const std::string field = At("project.folders", i);
      const std::string name =
          Name(Require(Object((*folders)[i], field), "name", field), Dot(field, "name"));
      // Parents are given by name, so two folders of one name would make a parent ambiguous.
      // emplace keeps the first and reports the second.
      if (!listed.emplace(name, i).second) {
        throw SceneError(Dot(field, "name"), "a second folder named \"" + name + "\"");
      }
    }
    // Each folder is made after its parent: the chain of parents not yet made is followed up to
    // one that is (or to the root folder), then made from the top down. A long chain of nested
    // folders takes no deeper stack than a short one.
    std::vector<int> state(folders->size(), 0);  // 0 new, 1 on the chain being made, 2 made
    std::vector<A_long> ids(folders->size(), 0);
    std::vector<std::size_t> chain;
    for (std::size_t first = 0; first < folders->size(); ++first) {
      A_long parentId = 0;
      // For folders A in B, B in C, and C without a parent, the chain becomes A, B, C and stops
      // with parent id 0. When the outer loop then reaches B and C, both have state 2, so this
      // loop does not run and the chain stays empty.
      for (std::size_t i = first; state[i] != 2;) {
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
          throw SceneError(Dot(field, "parent"), "no listed folder \"" + parentName + "\"");
        }
        // State 1 is found only on the chain being followed, so meeting it means a loop. A folder
        // that names itself is caught as well, since its state was set before the lookup.
        if (state[it->second] == 1) {
          throw SceneError(Dot(field, "parent"), "folders that hold each other");
        }
        if (state[it->second] == 2) {
          parentId = ids[it->second];
          break;
        }
        i = it->second;
      }
      // The back of the chain is the topmost folder, so popping makes each parent before its child
      // and hands its id down. The names were checked in the first loop, so they are read here
      // without a test.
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
      const std::string name = Name(Require(c, "name", field), Dot(field, "name"));
      // Layers name their source composition by this name, so it has to be unique across the
      // project.
      if (compIds_.count(name) != 0) {
        throw SceneError(Dot(field, "name"), "a second composition named \"" + name + "\"");
      }
      A_long parentId = 0;
      if (auto p = c.find("parentFolder"); p != c.end() && !p->is_null()) {
        const std::string folder = Text(*p, Dot(field, "parentFolder"));
        auto it = folderIds_.find(folder);
        if (it == folderIds_.end()) {
          throw SceneError(Dot(field, "parentFolder"), "no listed folder \"" + folder + "\"");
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
      Item& comp = Guard(field, [&]() -> Item& {
        return project_.NewComp(name, parentId, static_cast<A_long>(width),
                                static_cast<A_long>(height), ToRatio(aspect), duration, rate,
                                std::nullopt);
      });
      compIds_[name] = comp.id;
      made.push_back(&comp);
    }
    // A second pass, so that a layer can use a composition listed after its own as its source.
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Layers(comps[i], *made[i], At("project.comps", i));
    }
    if (effectLayer_ == nullptr) {
      throw SceneError("project.comps[].layers[].effect", "no layer has \"effect\": true");
    }
    // Done once the layers of all compositions exist, because the layer that carries the effect
    // may be in any one of them.
    project_.AttachInstance(*effectLayer_);
  }

  void Layers(const json& comp, Item& item, const std::string& compField) {
    auto layersAt = comp.find("layers");
    if (layersAt == comp.end()) {
      return;
    }
    const std::string field = Dot(compField, "layers");
    const json& layers = Array(*layersAt, field);
    // Three passes follow: sources from the top down, layers from the bottom up, and parents last,
    // since a parent may stand above or below its child in the list.
    std::vector<Item*> sources(layers.size(), nullptr);
    std::optional<std::size_t> effectAt;
    for (std::size_t n = 0; n < layers.size(); ++n) {
      const std::string lfield = At(field, n);
      sources[n] = &Source(Object(layers[n], lfield), item, lfield);
      if (auto e = layers[n].find("effect");
          e != layers[n].end() && Flag(*e, Dot(lfield, "effect"))) {
        // effectSeen_ belongs to the builder, so the rule of one such layer holds across
        // compositions. effectAt keeps only the index here, as the layer itself is not made yet;
        // "effect": false counts as no mark.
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
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping into
    // the body. made keeps the order of the scene although the layers are made in reverse.
    for (std::size_t n = layers.size(); n-- > 0;) {
      made[n] = &OneLayer(layers[n], item, *sources[n], At(field, n));
    }
    if (effectAt) {
      effectLayer_ = made[*effectAt];
    }
    for (std::size_t n = 0; n < layers.size(); ++n) {
      auto parent = layers[n].find("parent");
      if (parent == layers[n].end() || parent->is_null()) {
        continue;
      }
      const std::string pfield = Dot(At(field, n), "parent");
      const std::string name = Text(*parent, pfield);
      Layer* found = nullptr;
      for (Layer* other : made) {
        // Only layers of this composition are searched, and the layer itself is passed over, so it
        // cannot become its own parent directly. With several matches the last one listed is
        // taken.
        if (other->name == name && other != made[n]) {
          found = other;
        }
      }
      if (found == nullptr) {
        throw SceneError(pfield, "no other layer \"" + name + "\" in this composition");
      }
      made[n]->parentUid = found->uid;
    }
    RefuseParentCycle(made, field);
  }

  // A layer may not be its own parent through others: the host could place none of them.
  static void RefuseParentCycle(const std::vector<Layer*>& layers, const std::string& field) {
    auto parentOf = [&](const Layer* layer) -> const Layer* {
      for (const Layer* other : layers) {
        // A parentUid of 0 means no parent.
        if (layer->parentUid != 0 && other->uid == layer->parentUid) {
          return other;
        }
      }
      return nullptr;
    };
    for (std::size_t n = 0; n < layers.size(); ++n) {
      const Layer* up = parentOf(layers[n]);
      // The bound ends a walk that runs into a loop its starting layer is not part of. With A
      // under B, B under C and C under B, the walk from A never returns to A and stops after three
      // steps; the walk from B goes to C and back to B, and the error is raised there.
      for (std::size_t steps = 0; up != nullptr && steps < layers.size(); ++steps) {
        if (up == layers[n]) {
          throw SceneError(Dot(At(field, n), "parent"),
                           "layers that are each other's parents, through \"" +
                               parentOf(layers[n])->name + "\"");
        }
        up = parentOf(up);
      }
    }
  }

  // A null or solid layer gets a new source item of its own, while a comp layer shares the
  // existing composition.
  Item& Source(const json& l, Item& comp, const std::string& field) {
    const std::string name = Name(Require(l, "name", field), Dot(field, "name"));
    const std::string kind = Text(Require(l, "kind", field), Dot(field, "kind"));
    if (kind == "null") {
      return project_.NewSolid(name, 0, 100, 100, AEGP_ColorVal{1, 1, 1, 1}, comp.pixelAspect,
                               ItemType::kNullSource);
    }
    if (kind == "solid") {
      const auto width =
          Whole(Require(l, "width", field), Dot(field, "width"), kMinPixels, kMaxPixels);
      const auto height =
          Whole(Require(l, "height", field), Dot(field, "height"), kMinPixels, kMaxPixels);
      // No alpha is accepted here, so the solid is opaque. Channels scale from 0 to 255 down to 0
      // to 1, so 51 becomes 0.2.
      const auto c = Channels(Require(l, "color", field), Dot(field, "color"), false);
      return project_.NewSolid(name, 0, static_cast<A_long>(width), static_cast<A_long>(height),
                               AEGP_ColorVal{1.0, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0},
                               comp.pixelAspect);
    }
    if (kind == "comp") {
      const std::string sfield = Dot(field, "source");
      const std::string sourceName = Text(Require(l, "source", field), sfield);
      auto it = compIds_.find(sourceName);
      if (it == compIds_.end()) {
        throw SceneError(sfield, "no composition \"" + sourceName + "\"");
      }
      // The id was stored when the composition was made, so the result is used without a null
      // test.
      return *project_.FindItem(it->second);
    }
    throw SceneError(Dot(field, "kind"), "unknown kind \"" + kind + "\" (null, solid or comp)");
  }

  Layer& OneLayer(const json& l, Item& comp, Item& source, const std::string& field) {
    // Source has already checked this name for the same layer, so it is read directly. OneLayer
    // must not be called for a layer that has not been through Source.
    const std::string name = l["name"].get<std::string>();
    Layer& layer = Guard(Dot(field, "source"),
                         [&]() -> Layer& { return project_.NewLayer(comp, source, name, 0.0); });
    if (auto d3 = l.find("layerIs3D"); d3 != l.end()) {
      layer.is3D = Flag(*d3, Dot(field, "layerIs3D"));
    }
    std::size_t keys = 0;
    if (auto pos = l.find("position"); pos != l.end()) {
      keys = Position(Object(*pos, Dot(field, "position")), layer, Dot(field, "position"));
    }
    // The list grows across all compositions, and Press searches it by name once they are done.
    layerRefs_.push_back({&layer, field, keys});
    return layer;
  }

  std::size_t Position(const json& pos, Layer& layer, const std::string& field) {
    Stream& stream = *project_.LayerStream(layer, AEGP_LayerStream_POSITION);
    if (auto v = pos.find("value"); v != pos.end()) {
      const auto p = Point(*v, Dot(field, "value"));
      // The static value and the keys are independent entries; a scene may give either or both.
      // Once there are keys, ValueAt no longer uses the static value.
      stream.value.n = {p[0], p[1], p[2], 0.0};
    }
    auto keys = pos.find("keys");
    if (keys == pos.end()) {
      return 0;
    }
    Array(*keys, Dot(field, "keys"));
    // Times seen so far, so that a path of a key per frame is checked in time in proportion to it.
    std::unordered_set<double> times;
    // Keys the stream already holds count as well, so a listed key cannot double one of them.
    for (const Keyframe& other : stream.keys) {
      times.insert(other.time);
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const std::string kfield = At(Dot(field, "keys"), i);
      const json& k = Object((*keys)[i], kfield);
      Keyframe key;
      // Keys are stored in layer time, so the offset comes off: with an offset of 2 s, a key
      // listed at 5 s is stored at 3 s. ApplyEdit converts in the same way.
      key.time = Time(Require(k, "time", kfield), Dot(kfield, "time"), -kMaxSeconds) - layer.offset;
      const auto p = Point(Require(k, "value", kfield), Dot(kfield, "value"));
      key.value.n = {p[0], p[1], p[2], 0.0};
      if (!times.insert(key.time).second) {
        throw SceneError(Dot(kfield, "time"), "a second key at this time");
      }
      stream.keys.push_back(key);
    }
    // The scene may list keys in any order, but evaluation needs them sorted, and moveKey counts
    // them in that sorted order.
    stream.SortKeys();
    return keys->size();
  }

  const LayerRef& FindLayer(const std::string& name, const std::string& field) const {
    const LayerRef* found = nullptr;
    for (const LayerRef& ref : layerRefs_) {
      if (ref.layer->name == name) {
        // The search covers all compositions, so a press action can name only a layer whose name
        // is unique in the whole scene. It therefore runs to the end and does not stop at the
        // first match.
        if (found != nullptr) {
          throw SceneError(field, "more than one layer is named \"" + name + "\"");
        }
        found = &ref;
      }
    }
    if (found == nullptr) {
      throw SceneError(field, "no layer \"" + name + "\"");
    }
    return *found;
  }

  void Press(const json& root) {
    auto press = root.find("press");
    if (press == root.end()) {
      // A scene without a press entry gets a single Create. An empty array gives no action at all.
      scene_.press.push_back({PressAction::Kind::kCreate, "press[0]", {}, 0, {}, 0, 0.0});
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
          throw SceneError(field, "unknown action \"" + p.get<std::string>() + "\"");
        }
        action.kind = PressAction::Kind::kCreate;
      } else if (p.is_object() && p.size() == 1 && p.contains("set")) {
        action.kind = PressAction::Kind::kSet;
        // Only the shape is checked here. Names and values need the registered parameters, which
        // are not known while a scene loads.
        action.set = Object(p["set"], Dot(field, "set"));
      } else if (p.is_object() && p.size() == 1 && p.contains("rename")) {
        const std::string f = Dot(field, "rename");
        const json& r = Object(p["rename"], f);
        action.kind = PressAction::Kind::kRename;
        // The layer is kept by uid, so a later action still finds it after an earlier one has
        // renamed it. The names in all actions are looked up now and so mean the names as loaded,
        // not those given by an earlier rename.
        action.layerUid =
            FindLayer(Text(Require(r, "layer", f), Dot(f, "layer")), Dot(f, "layer")).layer->uid;
        action.to = Name(Require(r, "to", f), Dot(f, "to"));
      } else if (p.is_object() && p.size() == 1 && p.contains("moveKey")) {
        const std::string f = Dot(field, "moveKey");
        const json& m = Object(p["moveKey"], f);
        action.kind = PressAction::Kind::kMoveKey;
        const LayerRef& ref =
            FindLayer(Text(Require(m, "layer", f), Dot(f, "layer")), Dot(f, "layer"));
        action.layerUid = ref.layer->uid;
        // Keys are numbered from 1. For a layer without keys the limit is raised to 1, so the
        // range never reads "1 to 0": key 1 passes here and is refused just below with the clearer
        // message.
        action.key = static_cast<A_long>(
            Whole(Require(m, "key", f), Dot(f, "key"), 1,
                  static_cast<long long>(std::max<std::size_t>(ref.positionKeys, 1))));
        if (ref.positionKeys == 0) {
          throw SceneError(Dot(f, "key"), "the layer has no Position keys");
        }
        action.time = Time(Require(m, "time", f), Dot(f, "time"), 0.0);
      } else {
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
  // Holds plain pointers to layers while more are being made, so layers must keep their address as
  // the project grows. effectLayer_ depends on the same.
  std::vector<LayerRef> layerRefs_;
  Layer* effectLayer_ = nullptr;
  bool effectSeen_ = false;
};

std::string ItemsText(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    // Separators are left out because they cannot be chosen. Items A, a separator and B give "A",
    // "B".
    if (item != kSeparatorItem) {
      all += (all.empty() ? "\"" : ", \"") + item + "\"";
    }
  }
  return all;
}

}  // namespace

Scene LoadScene(const std::string& text) {
  // Must come before the parse: it bounds the nesting and gives the place of a fault, which the
  // message below does not.
  TextCheck(text).Check();
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception&) {
    throw SceneError("scene", "not valid JSON");  // the check above has told every fault so far
  }
  Object(root, "scene");
  Scene scene;
  Builder builder(scene);
  builder.Host(root);
  // Folders come before compositions, which may be placed in them. The empty field makes a missing
  // entry read as plain "project".
  builder.Folders(Object(Require(root, "project", ""), "project"));
  builder.Comps(root["project"]);
  if (auto c = root.find("controls"); c != root.end()) {
    // Kept as JSON, to be resolved once the registered parameters are known.
    scene.controls = Object(*c, "controls");
  }
  // Last, because its actions look up layers and their key counts.
  builder.Press(root);
  return scene;
}

// Nothing is written to a session here, so a fault in any entry is thrown before a control has
// changed.
std::vector<ControlValue> ResolveControls(const nlohmann::json& controls, const std::string& field,
                                          const std::vector<PF_ParamDef>& registered) {
  Object(controls, field);
  std::vector<ControlValue> values;
  for (const auto& entry : controls.items()) {
    const std::string& name = entry.key();
    const json& v = entry.value();
    const std::string f = Dot(field, name);
    auto it = std::find_if(registered.begin(), registered.end(),
                           [&](const PF_ParamDef& d) { return !name.empty() && name == d.name; });
    if (it == registered.end()) {
      throw SceneError(f, "unknown control");
    }
    const PF_ParamDef& def = *it;
    ControlValue value;
    // Parameter indices start at 1 for the first registered entry, so the position in the list is
    // one less.
    value.index = static_cast<PF_ParamIndex>(it - registered.begin()) + 1;
    value.type = def.param_type;
    // Carries the default to the test after the switch, which covers every type with a number.
    // Colours have no single number and make their own test.
    double dephault = 0.0;
    switch (def.param_type) {
      case PF_Param_SLIDER:
        value.number = static_cast<double>(Whole(v, f, def.u.sd.valid_min, def.u.sd.valid_max));
        dephault = def.u.sd.dephault;
        break;
      case PF_Param_FLOAT_SLIDER:
        value.number = Ranged(v, f, def.u.fs_d.valid_min, def.u.fs_d.valid_max);
        dephault = def.u.fs_d.dephault;
        break;
      case PF_Param_CHECKBOX:
        value.number = Flag(v, f) ? 1.0 : 0.0;
        dephault = def.u.bd.dephault;
        break;
      case PF_Param_POPUP: {
        const std::vector<std::string> items = PopupItems(def);
        long long n = 0;
        if (v.is_string()) {
          const std::string item = v.get<std::string>();
          auto at = std::find(items.begin(), items.end(), item);
          // A separator's text is refused even though it stands in the list. With items A, a
          // separator and B, the text "B" gives 3, the same as the number 3.
          if (item == kSeparatorItem || at == items.end()) {
            throw SceneError(f, "unknown item \"" + item + "\" (items: " + ItemsText(items) + ")");
          }
          n = (at - items.begin()) + 1;
        } else if (v.is_number()) {
          n = Whole(v, f, 1, def.u.pd.num_choices);
        } else {
          throw SceneError(f, "must be an item text or a 1-based item number");
        }
        // num_choices and the parsed items are separate sources, so the size is tested before the
        // index. In the list A, separator, B, the number 2 is refused here.
        if (static_cast<std::size_t>(n) <= items.size() && items[n - 1] == kSeparatorItem) {
          throw SceneError(f, "item " + std::to_string(n) + " is a separator and cannot be chosen");
        }
        value.number = static_cast<double>(n);
        dephault = def.u.pd.dephault;
        break;
      }
      case PF_Param_COLOR: {
        const auto c = Channels(v, f, true);
        // The pixel starts with alpha, so c[3] goes first and red, green and blue follow.
        value.color = {static_cast<uint8_t>(c[3]), static_cast<uint8_t>(c[0]),
                       static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
        const PF_Pixel& d = def.u.cd.dephault;
        // A disabled control may still be listed as long as it is given its default.
        if ((def.ui_flags & PF_PUI_DISABLED) != 0 &&
            (d.alpha != value.color.alpha || d.red != value.color.red ||
             d.green != value.color.green || d.blue != value.color.blue)) {
          throw SceneError(f, "the control is disabled and cannot be changed");
        }
        break;
      }
      default:
        throw SceneError(f, "this control takes no value");
    }
    // The same rule for the types that hold a number: only a value other than the default is
    // refused.
    if (def.param_type != PF_Param_COLOR && (def.ui_flags & PF_PUI_DISABLED) != 0 &&
        value.number != dephault) {
      throw SceneError(f, "the control is disabled and cannot be changed");
    }
    values.push_back(value);
  }
  // Follows parameter order instead of the order of names in the JSON object, so controls are
  // later set in a fixed order that renaming one does not change.
  std::sort(values.begin(), values.end(),
            [](const ControlValue& a, const ControlValue& b) { return a.index < b.index; });
  return values;
}

// Sets only the values that differ and returns their indices in the order they were set, so the
// caller can tell which controls really changed.
std::vector<PF_ParamIndex> ApplyControls(Session& session,
                                         const std::vector<ControlValue>& values) {
  std::vector<PF_ParamIndex> changed;
  for (const ControlValue& v : values) {
    // Read inside the loop, after the earlier values have been set, so each comparison uses the
    // parameter's state at that moment.
    const PF_ParamDef now = session.Param(v.index);
    bool differs = false;
    switch (v.type) {
      case PF_Param_SLIDER:
        differs = now.u.sd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_FLOAT_SLIDER:
        differs = now.u.fs_d.value != v.number;
        break;
      case PF_Param_CHECKBOX:
        differs = now.u.bd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_POPUP:
        differs = now.u.pd.value != static_cast<A_long>(v.number);
        break;
      case PF_Param_COLOR:
        // The pixel is four single-byte channels without padding, so comparing its bytes compares
        // the colour, alpha included.
        differs = std::memcmp(&now.u.cd.value, &v.color, sizeof v.color) != 0;
        break;
      default:
        break;
    }
    if (!differs) {
      continue;
    }
    if (v.type == PF_Param_COLOR) {
      session.SetParamValue(v.index, v.color);
    } else {
      session.SetParamValue(v.index, v.number);
    }
    changed.push_back(v.index);
  }
  return changed;
}

PF_ParamIndex ButtonIndex(const std::vector<PF_ParamDef>& registered, const std::string& label) {
  for (std::size_t i = 0; i < registered.size(); ++i) {
    const PF_ParamDef& d = registered[i];
    // The match is against the text on the button itself, not the parameter's name, and a button
    // without that text is passed over.
    if (d.param_type == PF_Param_BUTTON && d.u.button_d.namesptr != nullptr &&
        label == d.u.button_d.namesptr) {
      return static_cast<PF_ParamIndex>(i + 1);
    }
  }
  // Real indices start at 1 here, so 0 is free to mean that no button has this label.
  return 0;
}

// Carries out the rename and moveKey actions; the other kinds change nothing here.
void ApplyEdit(Project& project, const PressAction& action) {
  Layer* layer = project.FindLayer(action.layerUid);
  if (layer == nullptr) {
    throw SceneError(action.field, "the layer no longer exists");
  }
  if (action.kind == PressAction::Kind::kRename) {
    layer->name = action.to;
  } else if (action.kind == PressAction::Kind::kMoveKey) {
    Stream& position = *project.LayerStream(*layer, AEGP_LayerStream_POSITION);
    // Checked again although loading did so, because the stream may hold a different number of
    // keys by now.
    if (action.key < 1 || action.key > static_cast<A_long>(position.keys.size())) {
      throw SceneError(action.field + ".moveKey.key", "the layer has no such Position key");
    }
    const double time = action.time - layer->offset;
    for (std::size_t i = 0; i < position.keys.size(); ++i) {
      // The key being moved is left out, so moving it to the time it already has is allowed. The
      // test runs before the change, so a refused move leaves the keys as they were.
      if (i != static_cast<std::size_t>(action.key - 1) && position.keys[i].time == time) {
        throw SceneError(action.field + ".moveKey.time", "another key is at this time");
      }
    }
    position.keys[action.key - 1].time = time;
    // Sorting can renumber the keys. With keys at 0, 1 and 2 s, moving key 1 to 1.5 s makes it key
    // 2, and a later moveKey counts in the new order.
    position.SortKeys();
  }
}

}  // namespace sim
