/*
 * Pairs the name a script uses for a field with an enumerator, one table for each kind, and
 * derives two things from each table: the script object that maps names to numbers, and the count
 * of names. A row added to a table is therefore published and counted together. A number is the
 * enumerator's own value and not the row's place, so the count bounds the valid numbers only while
 * a table lists each enumerator of its enum once.
 */
#include "engine/host_fields.h"

#include <initializer_list>
#include <utility>

namespace chainrig::engine {
namespace {

template <typename Field>
using Names = std::initializer_list<std::pair<const char*, Field>>;

const Names<PropertyField> kPropertyFields = {{"propertyIndex", PropertyField::kPropertyIndex},
                                              {"name", PropertyField::kName}};
const Names<LayerField> kLayerFields = {
    {"index", LayerField::kIndex},           {"name", LayerField::kName},
    {"quotedName", LayerField::kQuotedName}, {"width", LayerField::kWidth},
    {"height", LayerField::kHeight},         {"startTime", LayerField::kStartTime},
    {"inPoint", LayerField::kInPoint},       {"outPoint", LayerField::kOutPoint},
    {"parent", LayerField::kParent}};
const Names<SourceField> kSourceFields = {{"name", SourceField::kName},
                                          {"width", SourceField::kWidth},
                                          {"height", SourceField::kHeight},
                                          {"pixelAspect", SourceField::kPixelAspect},
                                          {"duration", SourceField::kDuration}};
const Names<CompField> kCompFields = {
    {"name", CompField::kName},          {"width", CompField::kWidth},
    {"height", CompField::kHeight},      {"pixelAspect", CompField::kPixelAspect},
    {"duration", CompField::kDuration},  {"frameDuration", CompField::kFrameDuration},
    {"numLayers", CompField::kNumLayers}};

// The finished table is hung on `fields` last, so a failure part way leaves `fields` without this
// kind, and false tells the caller to give up the whole object.
template <typename Field>
bool AddFields(JSContext* cx, JS::HandleObject fields, const char* kind, Names<Field> names) {
  JS::RootedObject table(cx, JS_NewPlainObject(cx));
  if (!table) {
    return false;
  }
  for (const auto& [name, field] : names) {
    // LayerField::kParent is the ninth enumerator, so `parent` becomes 8.
    JS::RootedValue number(cx, JS::Int32Value(static_cast<int>(field)));
    if (!JS_DefineProperty(cx, table, name, number, JSPROP_ENUMERATE)) {
      return false;
    }
  }
  JS::RootedValue value(cx, JS::ObjectValue(*table));
  return JS_DefineProperty(cx, fields, kind, value, JSPROP_ENUMERATE);
}

}  // namespace

// The header only declares the template, so a kind without a specialisation here fails at link
// time.
template <>
int FieldCount<PropertyField>() {
  return static_cast<int>(kPropertyFields.size());
}
template <>
int FieldCount<LayerField>() {
  return static_cast<int>(kLayerFields.size());
}
template <>
int FieldCount<SourceField>() {
  return static_cast<int>(kSourceFields.size());
}
template <>
int FieldCount<CompField>() {
  return static_cast<int>(kCompFields.size());
}

// The object leaves its root on return: the caller must root it before anything else allocates.
JSObject* NewHostFields(JSContext* cx) {
  JS::RootedObject fields(cx, JS_NewPlainObject(cx));
  if (!fields || !AddFields(cx, fields, "property", kPropertyFields) ||
      !AddFields(cx, fields, "layer", kLayerFields) ||
      !AddFields(cx, fields, "source", kSourceFields) ||
      !AddFields(cx, fields, "comp", kCompFields)) {
    return nullptr;
  }
  return fields;
}

}  // namespace chainrig::engine
