// Scenes and project dumps read with checks. A JsonField is a value of the parsed document with
// where it stands in it, so that every refusal names its field ("project.comps[0].width: ...",
// "items[3].layers[0].offset: ...") and, at the top, the document ("scene: ...", "dump: ...").
// The limits are the host's, from the project model.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/io/document_error.h"
#include "sim/model/project.h"

namespace chainrig::sim {

enum class DocumentKind {
  kScene,  // refuses a field it does not know: a misspelt one would silently take its default
  kDump,   // passes over fields it does not know: later dumps may add some
};

// The name the document itself goes by in a refusal, "scene" or "dump": text that is not JSON
// is refused as it.
const char* DocumentField(DocumentKind kind);

// Throws the kind's error, SceneError or DumpError.
[[noreturn]] void Refuse(DocumentKind kind, const std::string& field, const std::string& problem);

// The text parsed, in one pass that also stops at nesting deeper than any scene or dump needs
// (the library's copies and dumps of values recurse) and at numbers beyond a double. Every fault
// of the text is told in our words with where it is: "scene: not valid JSON at line 3, column 4,
// at '}'", "project.comps[0].width: the number 1e400 is beyond the range of numbers".
nlohmann::json ParseDocument(const std::string& text, DocumentKind kind);

// Arrays and objects within arrays and objects, the document itself counted.
inline constexpr std::size_t kMaxNesting = 20;

class JsonField {
 public:
  // The document's top level.
  JsonField(const nlohmann::json& document, DocumentKind kind) : JsonField(document, kind, "") {}
  // A value of the document checked later, e.g. control values once the controls are known.
  JsonField(const nlohmann::json& value, DocumentKind kind, std::string field)
      : value_(&value), kind_(kind), field_(std::move(field)) {}

  const nlohmann::json& value() const { return *value_; }
  // "project.comps[0].width"; the document, "scene" or "dump", at the top.
  std::string name() const;
  [[noreturn]] void Fail(const std::string& problem) const;
  // A refusal of the project model, told as this field.
  template <class Fn>
  auto Guard(Fn fn) const -> decltype(fn()) {
    try {
      return fn();
    } catch (const ProjectError& e) {
      Fail(e.what());
    }
  }

  // Members; the value must be an object.
  JsonField Member(const std::string& key) const;  // refused as "missing" when absent
  std::optional<JsonField> Optional(const std::string& key) const;
  // Absent and null alike give nullopt.
  std::optional<JsonField> OptionalNotNull(const std::string& key) const;
  const JsonField& Object() const;
  // For a scene, refuses the first member that is none of these, naming the nearest known one.
  void KnownFields(std::span<const char* const> known) const;
  void KnownFields(std::initializer_list<const char*> known) const {
    KnownFields(std::span<const char* const>(known.begin(), known.size()));
  }

  // Elements; the value must be an array.
  std::size_t Size() const;
  JsonField At(std::size_t i) const;

  bool IsNull() const { return value_->is_null(); }
  // A finite number.
  double Number() const;
  double Ranged(double lo, double hi) const;
  double Positive() const;
  long long Whole(long long lo, long long hi) const;
  std::string Text() const;
  // A name as the host holds it: it hands names back in buffers of kMaxNameLength bytes and a
  // zero, so a longer name would come back cut, and a NUL would end it early.
  std::string Name() const;
  // Seconds the host's time type holds, from lo to kMaxSeconds.
  double Time(double lo) const;
  bool Flag() const;
  // [x, y] or [x, y, z]; a missing z is 0.
  std::array<double, 3> Point() const;
  // Colour channels 0 to 255; alpha, when allowed and given, else 255.
  std::array<long long, 4> Channels(bool alphaAllowed) const;

 private:
  std::string Path(const std::string& key) const;

  const nlohmann::json* value_;
  DocumentKind kind_;
  std::string field_;  // empty at the top
};

}  // namespace chainrig::sim
