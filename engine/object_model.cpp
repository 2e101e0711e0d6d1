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

// A name from the tables as a JSON string.
void AppendText(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  out += '"';
}

// {"name": number, ...}
void AppendNumbers(std::string& out, const std::vector<std::pair<std::string, int>>& numbers) {
  out += '{';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    out += i == 0 ? "" : ",";
    AppendText(out, numbers[i].first);
    out += ':' + std::to_string(numbers[i].second);
  }
  out += '}';
}

}  // namespace

const ObjectModel& EngineObjectModel() {
  static const ObjectModel model = Built();
  return model;
}

std::string ObjectModelJson(const ObjectModel& model) {
  std::string out = "{\"objects\":{";
  for (std::size_t o = 0; o < model.objects.size(); ++o) {
    const ModelObject& object = model.objects[o];
    out += o == 0 ? "" : ",";
    AppendText(out, object.name);
    out += ":[";
    for (std::size_t i = 0; i < object.members.size(); ++i) {
      const ModelMember& m = object.members[i];
      out += i == 0 ? "{\"name\":" : ",{\"name\":";
      AppendText(out, m.name);
      out += ",\"kind\":";
      AppendText(out, kKindNames[static_cast<int>(m.kind)]);
      out += std::string(",\"bare\":") + (m.bare ? "true" : "false") +
             ",\"read\":" + (m.read ? "true" : "false") + "}";
    }
    out += ']';
  }
  out += "},\"modes\":";
  AppendNumbers(out, model.modes);
  out += ",\"results\":";
  AppendNumbers(out, model.results);
  out += ",\"helpers\":[";
  for (std::size_t i = 0; i < model.helpers.size(); ++i) {
    out += i == 0 ? "" : ",";
    AppendText(out, model.helpers[i]);
  }
  out += "]}";
  return out;
}

JSObject* NewObjectModel(JSContext* cx, const ObjectModel& model) {
  JS::RootedString json(cx, NewString(cx, ObjectModelJson(model)));
  JS::RootedValue parsed(cx);
  if (!json || !JS_ParseJSON(cx, json, &parsed) || !parsed.isObject()) {
    return nullptr;
  }
  return &parsed.toObject();
}

}  // namespace chainrig::engine
