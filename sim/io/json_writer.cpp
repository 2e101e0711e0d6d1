/*
 * Writes JSON piece by piece without holding the document. The stack of open levels counts
 * members, from which the line breaks, commas and indents follow; BeforeValue and Key write them
 * ahead of each item. Hand-written text and the serialiser's share one buffered Output, which
 * keeps their bytes in order. Keys, values and End must come in a valid order: a value without its
 * key, a key outside an object or an End with nothing to close throws std::logic_error.
 */
#include "sim/io/json_writer.h"

#include <stdexcept>
#include <string>

namespace chainrig::sim {

// Collects the text in a buffer of its own and hands it to the stream a block at a time.
class JsonWriter::Output final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit Output(std::ostream& out) : out_(out) { buffer_.reserve(kBlock); }
  void write_character(char c) override {
    buffer_.push_back(c);
    if (buffer_.size() >= kBlock) {
      Flush();
    }
  }
  void write_characters(const char* s, std::size_t length) override {
    // A long piece is appended whole, so the buffer can grow past kBlock before it is flushed.
    buffer_.append(s, length);
    if (buffer_.size() >= kBlock) {
      Flush();
    }
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    handed_ += buffer_.size();
    buffer_.clear();
  }
  std::uint64_t Bytes() const { return handed_ + buffer_.size(); }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::ostream& out_;
  std::string buffer_;
  std::uint64_t handed_ = 0;
};

// output_ is declared before serializer_ and so is ready when the serialiser takes its share of
// it.
JsonWriter::JsonWriter(std::ostream& out)
    : output_(std::make_shared<Output>(out)),
      serializer_(std::make_unique<Serializer>(output_, ' ',
                                               nlohmann::ordered_json::error_handler_t::replace)) {}

// The stream must still exist here. Levels left open are not closed.
JsonWriter::~JsonWriter() {
  output_->Flush();
}

void JsonWriter::Indent(std::size_t depth) {
  static const std::string kSpaces(64, ' ');
  for (std::size_t n = depth * 2; n > 0;) {
    // Depth 40 needs 80 spaces, written as 64 and then 16.
    const std::size_t piece = std::min(n, kSpaces.size());
    output_->write_characters(kSpaces.data(), piece);
    n -= piece;
  }
}

void JsonWriter::BeforeValue() {
  // The value follows ": " on the key's line, and Key has already counted the member.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) {
    return;
  }
  Level& level = open_.back();
  if (level.object) {
    throw std::logic_error("JsonWriter: a value in an object needs its key first");
  }
  output_->write_characters(level.members == 0 ? "\n" : ",\n", level.members == 0 ? 1 : 2);
  ++level.members;
  Indent(open_.size());
}

void JsonWriter::BeginObject() {
  BeforeValue();
  output_->write_character('{');
  open_.push_back({true});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  output_->write_character('[');
  open_.push_back({false});
}

void JsonWriter::End() {
  // A key still waiting for its value also blocks the End.
  if (open_.empty() || afterKey_) {
    throw std::logic_error("JsonWriter: nothing to end");
  }
  const Level level = open_.back();
  open_.pop_back();
  // An empty level gets no line break, which gives "{}" or "[]". The level is popped already, so
  // the bracket is indented like the line that opened it.
  if (level.members > 0) {
    output_->write_character('\n');
    Indent(open_.size());
  }
  output_->write_character(level.object ? '}' : ']');
}

void JsonWriter::Key(std::string_view key) {
  if (open_.empty() || !open_.back().object || afterKey_) {
    throw std::logic_error("JsonWriter: a key outside an object");
  }
  Level& level = open_.back();
  output_->write_characters(level.members == 0 ? "\n" : ",\n", level.members == 0 ? 1 : 2);
  ++level.members;
  Indent(open_.size());
  // Plain writes either the whole quoted text or nothing, so the serialiser can take over from a
  // clean start.
  if (!Plain(key)) {
    serializer_->dump(nlohmann::ordered_json(std::string(key)), true, false, 2, 0);
  }
  output_->write_characters(": ", 2);
  afterKey_ = true;
}

bool JsonWriter::Plain(std::string_view text) {
  for (const char c : text) {
    // Bytes from 0x80 up are caught whether char is signed or not: as negatives by the first test,
    // otherwise by the second.
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      return false;
    }
  }
  output_->write_character('"');
  output_->write_characters(text.data(), text.size());
  output_->write_character('"');
  return true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  if (!Plain(text)) {
    serializer_->dump(nlohmann::ordered_json(std::string(text)), true, false, 2, 0);
  }
}

void JsonWriter::Value(const nlohmann::ordered_json& value) {
  BeforeValue();
  // The current indent makes nested lines fit: with one level open, the value's own members stand
  // at 4 spaces and its closing bracket at 2.
  serializer_->dump(value, true, false, 2, static_cast<unsigned int>(open_.size() * 2));
}

void JsonWriter::Members(const nlohmann::ordered_json& object) {
  for (const auto& [key, value] : object.items()) {
    Key(key);
    Value(value);
  }
}

void JsonWriter::RawValue(std::string_view json) {
  BeforeValue();
  output_->write_characters(json.data(), json.size());
}

std::string JsonWriter::Text(std::string_view text) {
  return nlohmann::ordered_json(std::string(text))
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Leaves the levels and afterKey_ alone and adds no separator.
void JsonWriter::Raw(std::string_view text) {
  output_->write_characters(text.data(), text.size());
}

std::uint64_t JsonWriter::Bytes() const {
  return output_->Bytes();
}

void JsonWriter::Flush() {
  output_->Flush();
}

}  // namespace chainrig::sim
