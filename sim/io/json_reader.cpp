/*
 * Parses JSON text into a tree and reads typed values out of it, naming the exact field in each
 * refusal. DocumentBuilder takes the parser's events, builds the tree and tracks the path to the
 * value being read. JsonField is a light view of one value in the tree with its path; Member and
 * At lead to further views, and the typed getters check before they convert. Both report through
 * Refuse, which throws the error type of the document's kind.
 */
#include "sim/io/json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "sim/model/nearest_name.h"
#include "sim/model/number_text.h"
#include "sim/model/quoted.h"

namespace chainrig::sim {
namespace {

using nlohmann::json;

// The document itself has an empty path, so its members read "items" and not ".items".
std::string Dot(const std::string& field, const std::string& key) {
  return field.empty() ? key : field + "." + key;
}

// Builds the document from the parser's events, as the library's own builder does, and stops at
// the first fault with where it stands.
class DocumentBuilder {
 public:
  DocumentBuilder(const std::string& text, DocumentKind kind) : text_(text), kind_(kind) {}

  bool null() { return Put(json(nullptr)); }
  bool boolean(bool v) { return Put(json(v)); }
  bool number_integer(json::number_integer_t v) { return Put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t& /*text*/) { return Put(json(v)); }
  // Copied, not moved: the parser's buffer has room to spare, and keeps it for the next string.
  bool string(json::string_t& v) { return Put(json(v)); }
  // JSON text has no binary values; the parser's interface asks for the handler all the same.
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(std::size_t /*elements*/) { return Open(json::object(), false); }
  // For {"a":1,"a":2} the second emplace finds the member already there and returns it, so the
  // next value overwrites the 1. Map nodes do not move, which keeps both pointers good while the
  // object is open.
  bool key(json::string_t& key) {
    // A second member of one name replaces the first, as the library's own builder does.
    const auto member = frames_.back().value->get_ref<json::object_t&>().emplace(key, nullptr);
    frames_.back().key = &member.first->first;
    member_ = &member.first->second;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*elements*/) { return Open(json::array(), true); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    constexpr int kNumberOverflow = 406;  // the library's id for a number beyond a double
    if (e.id == kNumberOverflow) {
      // The number has not been placed yet, hence false: in [1, 1e999] one element is counted and
      // the fault is at index 1.
      Problem(Field(false), "the number " + token + " is beyond the range of numbers");
    } else {
      Problem(DocumentField(kind_), "not valid JSON " + Where(position));
    }
    return false;
  }

  // Usable once, since the document is moved out. The first problem met is the one thrown, because
  // the handlers that record one return false and so stop the parser.
  json Build() {
    if (!json::sax_parse(text_, this) && !problem_) {
      Problem(DocumentField(kind_), "not valid JSON");
    }
    if (problem_) {
      Refuse(kind_, problem_->first, problem_->second);
    }
    return std::move(document_);
  }

 private:
  struct Frame {
    // Points into the tree. While a child is open nothing is added to its parent, so a growing
    // array cannot move the child.
    json* value;
    bool array;
    std::size_t elements = 0;          // arrays: begun so far
    const std::string* key = nullptr;  // objects: the last key read
  };

  bool Put(json v) {
    Place(std::move(v));
    return true;
  }
  // Where the next value goes: the document, the end of the array open, the member just named.
  json* Place(json v) {
    if (frames_.empty()) {
      document_ = std::move(v);
      return &document_;
    }
    Frame& open = frames_.back();
    if (open.array) {
      ++open.elements;
      open.value->push_back(std::move(v));
      return &open.value->back();
    }
    *member_ = std::move(v);
    // One pointer serves all levels: after a nested value closes, an object goes on with a key,
    // which sets member_ again, or ends.
    return member_;
  }
  bool Open(json empty, bool array) {
    if (frames_.size() >= kMaxNesting) {
      // The refused value never reaches Place, so it is counted here for Field(true) to give its
      // index: the third element takes the count from 2 to 3 and is named [2].
      if (!frames_.empty() && frames_.back().array) {
        ++frames_.back().elements;
      }
      Problem(Field(true), "nested deeper than " + std::to_string(kMaxNesting) +
                               " levels of arrays and objects");
      return false;
    }
    json* value = Place(std::move(empty));
    frames_.push_back({value, array, 0, nullptr});
    return true;
  }
  bool Close() {
    // The value was put in its parent when it was opened and filled in place, so only the frame
    // goes.
    frames_.pop_back();
    return true;
  }
  void Problem(const std::string& field, const std::string& problem) {
    problem_.emplace(field, problem);
  }

  // Where the value being read stands; begun: counted already as an element of its array.
  std::string Field(bool begun) const {
    std::string field;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        // An outer array has counted the element that the next frame stands in; only the innermost
        // may still wait for its value. Frames for "items" with two elements begun, then an object
        // at key "n", give items[1].n.
        const bool counted = begun || i + 1 < frames_.size();
        field = (field.empty() ? DocumentField(kind_) : field) + "[" +
                std::to_string(counted ? f.elements - 1 : f.elements) + "]";
      } else {
        field = Dot(field, f.key != nullptr ? *f.key : std::string());
      }
    }
    return field.empty() ? DocumentField(kind_) : field;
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
    // Control bytes and lone bytes of a UTF-8 sequence are shown in hex, so the message stays
    // printable text.
    if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      return at + ", at the byte 0x" + hex;
    }
    return at + ", at '" + std::string(1, static_cast<char>(byte)) + "'";
  }

  const std::string& text_;
  DocumentKind kind_;
  json document_;
  std::vector<Frame> frames_;
  json* member_ = nullptr;
  std::optional<std::pair<std::string, std::string>> problem_;
};

}  // namespace

// Never returns. Callers such as Member rely on that and use their value right after the check.
void Refuse(DocumentKind kind, const std::string& field, const std::string& problem) {
  if (kind == DocumentKind::kScene) {
    throw SceneError(field, problem);
  }
  throw DumpError(field, problem);
}

json ParseDocument(const std::string& text, DocumentKind kind) {
  return DocumentBuilder(text, kind).Build();
}

const char* DocumentField(DocumentKind kind) {
  return kind == DocumentKind::kScene ? "scene" : "dump";
}

std::string JsonField::name() const {
  return field_.empty() ? DocumentField(kind_) : field_;
}

void JsonField::Fail(const std::string& problem) const {
  Refuse(kind_, name(), problem);
}

std::string JsonField::Path(const std::string& key) const {
  return Dot(field_, key);
}

// Only a missing member gives nothing. A value that is not an object is refused, and a member that
// is null is returned as a field.
std::optional<JsonField> JsonField::Optional(const std::string& key) const {
  auto it = Object().value_->find(key);
  if (it == value_->end()) {
    return std::nullopt;
  }
  return JsonField(*it, kind_, Path(key));
}

std::optional<JsonField> JsonField::OptionalNotNull(const std::string& key) const {
  std::optional<JsonField> member = Optional(key);
  if (member && member->IsNull()) {
    return std::nullopt;
  }
  return member;
}

JsonField JsonField::Member(const std::string& key) const {
  std::optional<JsonField> found = Optional(key);
  if (!found) {
    Refuse(kind_, Path(key), "missing");
  }
  return *found;
}

const JsonField& JsonField::Object() const {
  if (!value_->is_object()) {
    Fail("must be an object");
  }
  return *this;
}

// Checks scenes only; for a dump it returns at once and extra members pass. It stops at the first
// unknown name and suggests the nearest known one.
void JsonField::KnownFields(std::span<const char* const> known) const {
  if (kind_ != DocumentKind::kScene) {
    return;
  }
  for (const auto& member : Object().value_->items()) {
    const std::string& key = member.key();
    if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) !=
        known.end()) {
      continue;
    }
    const std::vector<std::string> names(known.begin(), known.end());
    std::string all;
    for (const std::string& name : names) {
      all += (all.empty() ? "" : ", ") + name;
    }
    Refuse(kind_, Path(key),
           "unknown field; did you mean " + Quoted(Nearest(key, names)) +
               "? (the fields here: " + all + ")");
  }
}

std::size_t JsonField::Size() const {
  if (!value_->is_array()) {
    Fail("must be an array");
  }
  return value_->size();
}

JsonField JsonField::At(std::size_t i) const {
  // Called for its check that this is an array. The index is not checked, so the caller keeps i
  // below Size().
  Size();
  return JsonField((*value_)[i], kind_, name() + "[" + std::to_string(i) + "]");
}

double JsonField::Number() const {
  if (!value_->is_number()) {
    Fail("must be a number");
  }
  const double v = value_->get<double>();
  // JSON text cannot spell infinity or NaN, but a tree built in memory can hold them.
  if (!std::isfinite(v)) {
    Fail("must be a finite number");
  }
  return v;
}

double JsonField::Ranged(double lo, double hi) const {
  const double v = Number();
  if (v < lo || v > hi) {
    Fail(OutsideText(v, lo, hi));
  }
  return v;
}

double JsonField::Positive() const {
  const double v = Number();
  if (!(v > 0.0)) {
    Fail("must be above 0");
  }
  return v;
}

// Goes through double, so 3.0 counts as 3 while 2.5 is refused. The bounds must be exact as
// doubles, as those within 32 bits are.
long long JsonField::Whole(long long lo, long long hi) const {
  const double v = Ranged(static_cast<double>(lo), static_cast<double>(hi));
  if (v != std::floor(v)) {
    Fail(NotWholeText(v));
  }
  return static_cast<long long>(v);
}

std::string JsonField::Text() const {
  if (!value_->is_string()) {
    Fail("must be a string");
  }
  return value_->get<std::string>();
}

// The limit counts bytes, so a name outside ASCII reaches it with fewer characters.
std::string JsonField::Name() const {
  std::string name = Text();
  if (name.size() > kMaxNameLength) {
    Fail("is " + std::to_string(name.size()) + " bytes long; the host holds names of at most " +
         std::to_string(kMaxNameLength) + " bytes");
  }
  if (name.find('\0') != std::string::npos) {
    Fail("holds a NUL character, which would end the name for the host");
  }
  return name;
}

double JsonField::Time(double lo) const {
  const double v = Number();
  if (v < lo || v > kMaxSeconds) {
    Fail(NumberText(v) + " s is outside the host's times, " + NumberText(lo) + " to " +
         NumberText(kMaxSeconds) + " s");
  }
  return v;
}

bool JsonField::Flag() const {
  if (!value_->is_boolean()) {
    Fail("must be true or false");
  }
  return value_->get<bool>();
}

std::array<double, 3> JsonField::Point() const {
  const std::size_t size = Size();
  if (size != 2 && size != 3) {
    Fail("must hold 2 or 3 numbers");
  }
  // Starts at zero, so [3, 4] becomes 3, 4, 0.
  std::array<double, 3> p{};
  for (std::size_t i = 0; i < size; ++i) {
    p[i] = At(i).Number();
  }
  return p;
}

std::array<long long, 4> JsonField::Channels(bool alphaAllowed) const {
  const std::size_t size = Size();
  if (size != 3 && !(alphaAllowed && size == 4)) {
    Fail(alphaAllowed ? "must be [r, g, b] or [r, g, b, a]" : "must be [r, g, b]");
  }
  // Alpha is opaque unless given: [255, 0, 0] becomes 255, 0, 0, 255. Alpha stands last here,
  // unlike the dump's color values, which start with it.
  std::array<long long, 4> c{0, 0, 0, 255};
  for (std::size_t i = 0; i < size; ++i) {
    c[i] = At(i).Whole(0, 255);
  }
  return c;
}

}  // namespace chainrig::sim
