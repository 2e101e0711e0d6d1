/*
 * Turns a scene's text and its JSON values into checked C++ values, or into a SceneError that says
 * where in the scene the fault lies. The text is first read by a SAX handler that keeps only the
 * path to the value being read. The readers then work on the parsed tree, the narrower ones
 * calling the wider: Whole calls Ranged and Ranged calls Number, so a wrong type is reported
 * before a wrong range. Readers that return JSON return references into the tree, which must
 * outlive them.
 */
#include "sim/scene_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "sim/quoted.h"

namespace sim::scene_json {
namespace {

// Numbers for messages. The library writes the double 30000 as 30000.0, so whole values go through
// an integer and read 30000, while 2.5 stays as it is. The limit of 1e15 keeps the cast in range.
std::string Format(double v) {
  json j = v;
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    j = static_cast<long long>(v);
  }
  return j.dump();
}

// A SAX handler that builds no values: a callback that returns false stops the parse, and problem_
// then holds what to throw. It keeps a reference to the text, which must outlive it.
class TextCheck {
 public:
  explicit TextCheck(const std::string& text) : text_(text) {}

  bool null() { return Element(); }
  bool boolean(bool) { return Element(); }
  bool number_integer(json::number_integer_t) { return Element(); }
  bool number_unsigned(json::number_unsigned_t) { return Element(); }
  bool number_float(json::number_float_t, const json::string_t&) { return Element(); }
  bool string(json::string_t&) { return Element(); }
  bool binary(json::binary_t&) { return Element(); }
  bool start_object(std::size_t) { return Open(false); }
  bool key(json::string_t& key) {
    frames_.back().key = key;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    constexpr int kNumberOverflow = 406;  // the library's id for a number beyond a double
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
    // The parse also fails when a callback returned false. The exact problem recorded there is
    // kept, and the general message serves only when there is none.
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

  // Only arrays count their values; in an object the last key already tells the place.
  bool Element() {
    if (!frames_.empty() && frames_.back().array) {
      ++frames_.back().elements;
    }
    return true;
  }
  bool Open(bool array) {
    // A container is itself an element of the array around it, so it is counted before its own
    // frame is pushed.
    Element();
    // Twenty open containers are accepted and the twenty-first is refused.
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
        // An array with a frame inside it has already counted that container, so the index is
        // elements - 1. A number that overflowed was never counted, so its index is elements: in
        // {"a": [1, [2, 1e999]]} the counts are 2 and 1, which gives a[1][1].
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
    // Bytes outside printable ASCII are shown in hex, since a single byte of a UTF-8 sequence
    // would make the message itself malformed text.
    if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      return at + ", at the byte 0x" + hex;
    }
    return at + ", at '" + std::string(1, static_cast<char>(byte)) + "'";
  }

  static constexpr std::size_t kMaxNesting = 20;
  const std::string& text_;
  std::vector<Frame> frames_;
  std::optional<SceneError> problem_;
};

// Letters inserted, removed or changed to make one name the other, case aside: "contols" is one
// from "controls".
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // One row of the table is enough: row[j] is the distance from the letters of a taken so far to
  // the first j letters of b, and diagonal keeps what the previous row held at j - 1. From "ab" to
  // "b" the row goes 0 1, then 1 1, then 2 1, so the distance is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string At(const std::string& field, std::size_t i) {
  return field + "[" + std::to_string(i) + "]";
}
std::string Dot(const std::string& field, const std::string& key) {
  return field.empty() ? key : field + "." + key;
}

const json& Require(const json& object, const std::string& key, const std::string& field) {
  // A member whose value is null counts as present; the reader it is handed to then refuses its
  // type.
  auto it = object.find(key);
  if (it == object.end()) {
    throw SceneError(Dot(field, key), "missing");
  }
  return *it;
}

std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
  const std::string* nearest = &known.front();
  std::size_t best = EditDistance(name, *nearest);
  for (const std::string& k : known) {
    // Strictly less, so the earlier of two equally near names stays.
    if (const std::size_t d = EditDistance(name, k); d < best) {
      best = d;
      nearest = &k;
    }
  }
  return *nearest;
}

void KnownFields(const json& object, const std::string& field,
                 std::initializer_list<const char*> known) {
  // The library iterates an object in key order, so of two unknown fields the one named is the
  // first by key, not by place in the text.
  for (const auto& member : object.items()) {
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
    throw SceneError(Dot(field, key), "unknown field; did you mean " + Quoted(Nearest(key, names)) +
                                          "? (the fields here: " + all + ")");
  }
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
  if (!std::isfinite(v)) {
    throw SceneError(field, "must be a finite number");
  }
  return v;
}

double Ranged(const json& j, const std::string& field, double lo, double hi) {
  const double v = Number(j, field);
  if (v < lo || v > hi) {
    throw SceneError(field, Format(v) + " is outside " + Format(lo) + " to " + Format(hi));
  }
  return v;
}

long long Whole(const json& j, const std::string& field, long long lo, long long hi) {
  // The range is checked first, so the cast below gets a value between lo and hi. 24.0 is accepted
  // as 24, and 24.5 is refused.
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

std::string Name(const json& j, const std::string& field) {
  std::string name = Text(j, field);
  if (name.size() > kMaxNameLength) {
    throw SceneError(field, "is " + std::to_string(name.size()) +
                                " bytes long; the host holds names of at most " +
                                std::to_string(kMaxNameLength) + " bytes");
  }
  // An escaped zero character in the JSON puts a NUL inside the string without ending it, so it
  // has to be searched for.
  if (name.find('\0') != std::string::npos) {
    throw SceneError(field, "holds a NUL character, which would end the name for the host");
  }
  return name;
}

double Time(const json& j, const std::string& field, double lo) {
  const double v = Number(j, field);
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
  // The zeros stand for what is not given: [960, 540] becomes 960, 540, 0.
  std::array<double, 3> p{};
  for (std::size_t i = 0; i < j.size(); ++i) {
    p[i] = Number(j[i], At(field, i));
  }
  return p;
}

std::array<long long, 4> Channels(const json& j, const std::string& field, bool alphaAllowed) {
  Array(j, field);
  if (j.size() != 3 && !(alphaAllowed && j.size() == 4)) {
    throw SceneError(field,
                     alphaAllowed ? "must be [r, g, b] or [r, g, b, a]" : "must be [r, g, b]");
  }
  // The fourth value stands when three channels are given: [255, 128, 0] becomes 255, 128, 0, 255.
  std::array<long long, 4> c{0, 0, 0, 255};
  for (std::size_t i = 0; i < j.size(); ++i) {
    c[i] = Whole(j[i], At(field, i), 0, 255);
  }
  return c;
}

void CheckText(const std::string& text) {
  TextCheck(text).Check();
}

}  // namespace sim::scene_json
