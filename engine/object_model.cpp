#include "engine/object_model.h"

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
       {"object", static_cast<int>(ResultForm::kObject)}},
      {"step", "add", "sub", "mul", "div", "neg", "bind", "eval", "Function", "time"},
  };
}

bool Define(JSContext* cx, JS::HandleObject on, const char* name, JS::HandleValue value) {
  return JS_DefineProperty(cx, on, name, value, JSPROP_ENUMERATE);
}

bool DefineObject(JSContext* cx, JS::HandleObject on, const char* name, JS::HandleObject object) {
  JS::RootedValue value(cx, JS::ObjectValue(*object));
  return Define(cx, on, name, value);
}

bool DefineText(JSContext* cx, JS::HandleObject on, const char* name, const std::string& text) {
  JSString* string = NewString(cx, text);
  if (string == nullptr) {
    return false;
  }
  JS::RootedValue value(cx, JS::StringValue(string));
  return Define(cx, on, name, value);
}

// {name: number, ...}
JSObject* NewNumbers(JSContext* cx, const std::vector<std::pair<std::string, int>>& numbers) {
  JS::RootedObject table(cx, JS_NewPlainObject(cx));
  if (!table) {
    return nullptr;
  }
  for (const auto& entry : numbers) {
    JS::RootedValue number(cx, JS::Int32Value(entry.second));
    if (!Define(cx, table, entry.first.c_str(), number)) {
      return nullptr;
    }
  }
  return table;
}

// [{name, kind, bare, read}, ...]
JSObject* NewMembers(JSContext* cx, const std::vector<ModelMember>& members) {
  JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
  if (!list) {
    return nullptr;
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ModelMember& m = members[i];
    JS::RootedObject member(cx, JS_NewPlainObject(cx));
    JS::RootedValue bare(cx, JS::BooleanValue(m.bare)), read(cx, JS::BooleanValue(m.read));
    if (!member || !DefineText(cx, member, "name", m.name) ||
        !DefineText(cx, member, "kind", kKindNames[static_cast<int>(m.kind)]) ||
        !Define(cx, member, "bare", bare) || !Define(cx, member, "read", read) ||
        !JS_DefineElement(cx, list, static_cast<uint32_t>(i), member, JSPROP_ENUMERATE)) {
      return nullptr;
    }
  }
  return list;
}

}  // namespace

const ObjectModel& EngineObjectModel() {
  static const ObjectModel model = Built();
  return model;
}

JSObject* NewObjectModel(JSContext* cx, const ObjectModel& model) {
  JS::RootedObject objects(cx, JS_NewPlainObject(cx));
  if (!objects) {
    return nullptr;
  }
  for (const ModelObject& object : model.objects) {
    JS::RootedObject members(cx, NewMembers(cx, object.members));
    if (!members || !DefineObject(cx, objects, object.name.c_str(), members)) {
      return nullptr;
    }
  }
  JS::RootedObject helpers(cx, JS::NewArrayObject(cx, 0));
  if (!helpers) {
    return nullptr;
  }
  for (std::size_t i = 0; i < model.helpers.size(); ++i) {
    JSString* name = NewString(cx, model.helpers[i]);
    if (name == nullptr) {
      return nullptr;
    }
    JS::RootedValue value(cx, JS::StringValue(name));
    if (!JS_DefineElement(cx, helpers, static_cast<uint32_t>(i), value, JSPROP_ENUMERATE)) {
      return nullptr;
    }
  }
  JS::RootedObject modes(cx, NewNumbers(cx, model.modes));
  JS::RootedObject results(cx, modes ? NewNumbers(cx, model.results) : nullptr);
  JS::RootedObject out(cx, results ? JS_NewPlainObject(cx) : nullptr);
  if (!out || !DefineObject(cx, out, "objects", objects) ||
      !DefineObject(cx, out, "modes", modes) || !DefineObject(cx, out, "results", results) ||
      !DefineObject(cx, out, "helpers", helpers)) {
    return nullptr;
  }
  return out;
}

}  // namespace chainrig::engine
