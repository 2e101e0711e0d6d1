// The scene's JSON read with checks: each reader takes the value and where it stands in the scene,
// and throws SceneError naming that field when the value is not what the scene format allows.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/scene.h"

namespace sim::scene_json {

using nlohmann::json;

// The field of an element, "field[i]", and of a member, "field.key" ("key" at the top).
std::string At(const std::string& field, std::size_t i);
std::string Dot(const std::string& field, const std::string& key);

const json& Require(const json& object, const std::string& key, const std::string& field);
// Of the known names, the one nearest the name given, by letters added, removed or changed (case
// aside); the first of equals. known holds at least one name.
std::string Nearest(const std::string& name, const std::vector<std::string>& known);
// Throws SceneError for the first member of the object that is none of the known fields, naming
// the nearest known one: a misspelt field would otherwise be passed over and its default used.
void KnownFields(const json& object, const std::string& field,
                 std::initializer_list<const char*> known);
const json& Object(const json& j, const std::string& field);
const json& Array(const json& j, const std::string& field);
// A finite number.
double Number(const json& j, const std::string& field);
double Ranged(const json& j, const std::string& field, double lo, double hi);
long long Whole(const json& j, const std::string& field, long long lo, long long hi);
std::string Text(const json& j, const std::string& field);
// A name as the host holds it: it hands names back in buffers of kMaxNameLength bytes and a zero,
// so a longer name would come back cut, and a NUL would end it early.
std::string Name(const json& j, const std::string& field);
// Seconds the host's time type holds, from lo on.
double Time(const json& j, const std::string& field, double lo);
bool Flag(const json& j, const std::string& field);
// Two or three coordinates; a missing z is 0.
std::array<double, 3> Point(const json& j, const std::string& field);
// Colour channels 0 to 255; alpha, when allowed and given, else 255.
std::array<long long, 4> Channels(const json& j, const std::string& field, bool alphaAllowed);

// The text's first reading, before the JSON library builds anything: it stops at nesting deeper
// than any scene needs (the library's copies and dumps of values recurse) and at numbers beyond a
// double, and tells those and every other fault of the text in our words, with where it is.
void CheckText(const std::string& text);

}  // namespace sim::scene_json
