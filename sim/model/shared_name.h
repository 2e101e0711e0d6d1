// A short text that many objects hold alike, such as a stream's match name, its display name and
// its key in the dump: a rig of 30,000 segments has three million streams but a few dozen such
// texts. The process keeps one copy of each distinct text, never given back, and each holder a
// pointer to it. Reads as the const std::string it stands for.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace chainrig::sim {

class SharedName {
 public:
  SharedName();                         // ""
  SharedName(std::string_view text);    // NOLINT: set from a text as a std::string is
  SharedName(const std::string& text);  // NOLINT
  SharedName(const char* text);         // NOLINT

  const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }  // NOLINT: reads as the text
  const char* c_str() const { return text_->c_str(); }
  bool empty() const { return text_->empty(); }
  std::size_t size() const { return text_->size(); }

  // Equal texts are the one copy.
  friend bool operator==(const SharedName& a, const SharedName& b) { return a.text_ == b.text_; }
  friend bool operator==(const SharedName& a, const std::string& b) { return *a.text_ == b; }
  friend bool operator==(const SharedName& a, std::string_view b) { return *a.text_ == b; }
  friend bool operator==(const SharedName& a, const char* b) { return *a.text_ == b; }

  friend std::string operator+(const char* a, const SharedName& b) { return a + *b.text_; }
  friend std::string operator+(const std::string& a, const SharedName& b) { return a + *b.text_; }
  friend std::string operator+(const SharedName& a, const char* b) { return *a.text_ + b; }
  friend std::string operator+(const SharedName& a, const std::string& b) { return *a.text_ + b; }
  friend std::ostream& operator<<(std::ostream& os, const SharedName& name) {
    return os << *name.text_;
  }

 private:
  const std::string* text_;
};

}  // namespace chainrig::sim
