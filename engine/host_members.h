// The members of the host's objects as an expression sees them (a property, a layer, its source
// and its transform, a composition), each said once: its name, whether it is a value, a method or
// another object, whether a text may name it alone, and the engine's getter where the engine
// reads it. The natives reach a getter by its member's number in its table; runtime.js makes each
// object's members from the table (object_model.h hands it the names) and writes only what needs
// script: the methods, the objects it makes, a value it shapes.
#pragma once

#include <span>

#include "engine/project_index.h"
#include "engine/spidermonkey.h"
#include "host/aegp_types.h"
#include "sim/model/project.h"

namespace chainrig::engine {

enum class MemberKind {
  kValue,
  kMethod,
  kObject,
  kInternal,  // read by runtime.js alone, for its messages and the views it makes
};

// Reads the member of `of` into `out`; false when the engine is out of memory.
template <typename Of>
using Getter = bool (*)(JSContext* cx, const ProjectIndex& index, const Of& of,
                        JS::MutableHandleValue out);

template <typename Of>
struct Member {
  const char* name;
  MemberKind kind;
  bool bare;       // a text may name it alone: thisProperty's, thisLayer's or its transform's
  Getter<Of> get;  // nullptr where runtime.js writes the member whole
};

// In the order a text that lists an object's members sees them.
std::span<const Member<StreamEntry>> PropertyMembers();
std::span<const Member<LayerEntry>> LayerMembers();
std::span<const Member<sim::Item>> SourceMembers();  // of the layer's source item
std::span<const Member<sim::Item>> CompMembers();

// Each member of a transform is the property of one layer stream, found by the layer suite's
// number for it.
struct TransformMember {
  const char* name;
  bool bare;
  AEGP_LayerStream stream;
};
std::span<const TransformMember> TransformMembers();

}  // namespace chainrig::engine
