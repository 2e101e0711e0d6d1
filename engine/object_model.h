// What the engine hands runtime.js and the rewrite at its start, the same to both realms: each
// host object's members by name (host_members.h), the mappings toWorld and its kin ask the
// natives for, the tags of the plain form a result comes back in, and the helpers every rewritten
// text receives. Each realm takes its names from here and checks as it starts that it writes what
// the model names and nothing else, so that a misspelt or missing member stops the engine from
// starting rather than failing one text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/host_members.h"
#include "engine/spidermonkey.h"

namespace chainrig::engine {

// What a result's plain form starts with.
enum class ResultForm {
  kPrimitive,  // [tag, value]
  kArray,      // [tag, length, up to four elements]
  kShape,      // [tag, closed, vertices, in tangents, out tangents]
  kObject,     // [tag]: anything else, which no stream takes
  kNumbers,    // the tag alone: a number or an array's first numbers, in JsEngine::Buffer::kResult
  kShapeNumbers,  // the tag alone: a shape of finite pairs, in JsEngine::ResultShape
};

struct ModelMember {
  std::string name;
  MemberKind kind;
  bool bare;
  bool read;  // the engine has its getter; runtime.js may leave a value to it
};

struct ModelObject {
  std::string name;
  std::vector<ModelMember> members;  // numbered from 0, as the natives take them
};

struct ObjectModel {
  std::vector<ModelObject> objects;
  std::vector<std::pair<std::string, int>> modes;
  std::vector<std::pair<std::string, int>> results;
  std::vector<std::string> helpers;  // in the order a rewritten text takes them
};

// The engine's own, from its tables.
const ObjectModel& EngineObjectModel();

// The model as JSON: {"objects": {name: [{name, kind, bare, read}, ...]}, "modes": {name: number},
// "results": {name: number}, "helpers": [name, ...]}. Also what the rewrite's own test runs on.
std::string ObjectModelJson(const ObjectModel& model);

// The model as plain data in the current realm, parsed from its JSON; nullptr when the engine is
// out of memory.
JSObject* NewObjectModel(JSContext* cx, const ObjectModel& model);

}  // namespace chainrig::engine
