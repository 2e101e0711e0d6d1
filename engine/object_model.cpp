/*
 * Gathers the engine's member tables, mapping modes, result tags and helper names into one
 * ObjectModel, then writes it out for script. EngineObjectModel builds the model once,
 * ObjectModelJson turns a model into text, and NewObjectModel parses that text in the current
 * realm, so script receives plain data instead of anything tied to the C++ structures.
 */
#include "engine/object_model.h"

#include <nlohmann/json.hpp>
#include <span>

#include "engine/evaluator.h"
#include "engine/js_text.h"

namespace chainrig::engine {
namespace {

// By MemberKind, as runtime.js and the rewrite read a member's kind.
constexpr const char* kKindNames[] = {"value", "method", "object", "internal"};

template <typename Of>
ModelObject Described(const char* name, std::span<const Member<Of>> members) {
  ModelObject object{name, {}};
  for (const Member<Of>& m : members) {
    // Members keep their table's order, since the natives take a member by its number; a table
    // entry without a getter gets read false.
    object.members.push_back({m.name, m.kind, m.bare, m.get != nullptr});
  }
  return object;
}

ModelObject DescribedTransform() {
  ModelObject object{"transform", {}};
  for (const TransformMember& m : TransformMembers()) {
    object.members.push_back({m.name, MemberKind::kObject, m.bare, true});
  }
  return object;
}

ObjectModel Built() {
  using Mode = Evaluator::Mode;
  // The numbers are the enums' own values: ResultForm gives primitive 0 up to shapeNumbers 5, so
  // reordering an enum changes what script is told.
  return {
      {Described("property", PropertyMembers()), Described("layer", LayerMembers()),
       Described("source", SourceMembers()), DescribedTransform(),
       Described("comp", CompMembers())},
      {{"toWorld", static_cast<int>(Mode::kToWorld)},
       {"fromWorld", static_cast<int>(Mode::kFromWorld)},
       {"toWorldVec", static_cast<int>(Mode::kToWorldVec)},
       {"fromWorldVec", static_cast<int>(Mode::kFromWorldVec)}},
      {{"primitive", static_cast<int>(ResultForm::kPrimitive)},
       {"array", static_cast<int>(ResultForm::kArray)},
       {"shape", static_cast<int>(ResultForm::kShape)},
       {"object", static_cast<int>(ResultForm::kObject)},
       {"numbers", static_cast<int>(ResultForm::kNumbers)},
       {"shapeNumbers", static_cast<int>(ResultForm::kShapeNumbers)}},
      {"step", "add", "sub", "mul", "div", "neg", "bind", "eval", "Function", "time"},
  };
}

}  // namespace

const ObjectModel& EngineObjectModel() {
  static const ObjectModel model = Built();
  return model;
}

std::string ObjectModelJson(const ObjectModel& model) {
  using nlohmann::ordered_json;
  ordered_json objects = ordered_json::object();
  for (const ModelObject& object : model.objects) {
    // The reference is used up before the next key goes in: ordered_json holds its members in a
    // vector, which may move them as it grows.
    ordered_json& members = objects[object.name] = ordered_json::array();
    for (const ModelMember& m : object.members) {
      members.push_back({{"name", m.name},
                         {"kind", kKindNames[static_cast<int>(m.kind)]},
                         {"bare", m.bare},
                         {"read", m.read}});
    }
  }
  ordered_json modes = ordered_json::object(), results = ordered_json::object();
  for (const auto& [name, number] : model.modes) {
    modes[name] = number;
  }
  for (const auto& [name, number] : model.results) {
    results[name] = number;
  }
  return ordered_json{{"objects", std::move(objects)},
                      {"modes", std::move(modes)},
                      {"results", std::move(results)},
                      {"helpers", model.helpers}}
      .dump();
}

JSObject* NewObjectModel(JSContext* cx, const ObjectModel& model) {
  JS::RootedString json(cx, NewString(cx, ObjectModelJson(model)));
  JS::RootedValue parsed(cx);
  // A failed NewString leaves json null, which has to be caught before the parser receives it.
  if (!json || !JS_ParseJSON(cx, json, &parsed) || !parsed.isObject()) {
    return nullptr;
  }
  // The pointer leaves its root here, so the caller must root it before anything that can collect
  // garbage.
  return &parsed.toObject();
}

}  // namespace chainrig::engine
