// JSON text written a piece at a time, byte for byte as nlohmann's dump(2, ' ', false, replace)
// writes the whole document: two-space indents, one member or element a line, "{}" and "[]" when
// empty, bytes that are not UTF-8 written as U+FFFD. The open objects and arrays are written by
// hand, everything inside a value by nlohmann's own serialiser, so a document of any size needs no
// tree of more than one of its values at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <vector>

namespace chainrig::sim {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // An object or array that is the document, an element of the open array or the value of the key
  // just written; End closes the innermost one open.
  void BeginObject();
  void BeginArray();
  void End();
  // In an open object: the next member's key, before its value.
  void Key(std::string_view key);
  // A whole value: the document, an element of the open array or the value of the key just written.
  void Value(const nlohmann::ordered_json& value);
  // Each member of an object value, as members of the open object.
  void Members(const nlohmann::ordered_json& object);
  // A text value, escaped as the serialiser escapes it.
  void String(std::string_view text);
  // A member of a number, a Boolean or a text.
  template <class T>
  void Member(std::string_view key, const T& value) {
    Key(key);
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      String(value);
    } else {
      Value(nlohmann::ordered_json(value));
    }
  }
  // A value already written as JSON text on one line, such as Text() makes.
  void RawValue(std::string_view json);
  // A text as a JSON string: quoted and escaped, bytes that are not UTF-8 as U+FFFD.
  static std::string Text(std::string_view text);
  // Text after the document, such as its closing line feed.
  void Raw(std::string_view text);

  // Bytes written so far, also those not yet handed to the stream.
  std::uint64_t Bytes() const;
  // Hands what is written to the stream.
  void Flush();

 private:
  struct Level {
    bool object;
    std::size_t members = 0;
  };
  class Output;
  using Serializer = nlohmann::detail::serializer<nlohmann::ordered_json>;

  void BeforeValue();
  void Indent(std::size_t depth);
  // Writes the text quoted when it needs no escape and is all ASCII; false when it does not.
  bool Plain(std::string_view text);

  std::shared_ptr<Output> output_;
  std::unique_ptr<Serializer> serializer_;
  std::vector<Level> open_;
  bool afterKey_ = false;
};

}  // namespace chainrig::sim
