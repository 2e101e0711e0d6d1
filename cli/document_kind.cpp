#include "cli/document_kind.h"

#include <cstring>

#include "cli/message_text.h"

namespace chainrig::cli {
namespace {

using json = nlohmann::json;

// The member every document names its format in.
constexpr const char* kFormatKey = "format";

// Reads no further than the top-level "format" value, and keeps nothing else.
class FormatFinder : public json::json_sax_t {
 public:
  std::optional<std::string> format;

  bool null() override { return Value(); }
  bool boolean(bool /*value*/) override { return Value(); }
  bool number_integer(json::number_integer_t /*value*/) override { return Value(); }
  bool number_unsigned(json::number_unsigned_t /*value*/) override { return Value(); }
  bool number_float(json::number_float_t /*value*/, const json::string_t& /*text*/) override {
    return Value();
  }
  bool string(json::string_t& value) override {
    if (depth_ == 1 && formatNext_) {
      format = value;
      return false;
    }
    return Value();
  }
  bool binary(json::binary_t& /*value*/) override { return Value(); }
  bool start_object(std::size_t /*elements*/) override { return Open(); }
  bool key(json::string_t& key) override {
    formatNext_ = depth_ == 1 && key == kFormatKey;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*elements*/) override {
    // A document that is an array is no dump; its elements need not be read.
    return depth_ != 0 && Open();
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const json::exception& /*error*/) override {
    return false;
  }

 private:
  bool Value() {
    formatNext_ = false;
    return depth_ != 0;
  }
  bool Open() {
    formatNext_ = false;
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return depth_ != 0;
  }
  int depth_ = 0;
  bool formatNext_ = false;
};

}  // namespace

std::optional<std::string> FormatOf(const std::string& text) {
  FormatFinder finder;
  json::sax_parse(text, &finder);
  if (finder.format) {
    return finder.format;
  }
  // A page is HTML, no JSON: the format is that of the data inside it.
  const std::size_t rig = text.find(kPageRigElement);
  if (rig != std::string::npos) {
    FormatFinder inPage;
    json::sax_parse(text.begin() + static_cast<std::ptrdiff_t>(rig + std::strlen(kPageRigElement)),
                    text.end(), &inPage);
    if (inPage.format == kViewDocument.name) {
      return inPage.format;
    }
  }
  return std::nullopt;
}

nlohmann::ordered_json DocumentHead(const DocumentFormat& format) {
  return {{kFormatKey, format.name}, {"version", format.version}};
}

std::string DocumentName(const std::string& format) {
  for (const DocumentFormat& known :
       {kDumpDocument, kEvalDocument, kViewDocument, kParamsDocument}) {
    if (format == known.name) {
      return known.called;
    }
  }
  return "a \"" + Printable(format) + "\" document";
}

}  // namespace chainrig::cli
