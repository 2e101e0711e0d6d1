// A stream's expression text, or none. Texts never change once set, so copies share one: a rig
// sets the same few texts on thousands of streams, and the project keeps one copy of each distinct
// text it is handed (Project::InternText). Reads like the std::optional<std::string> it replaces.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "sim/model/quoted.h"

namespace chainrig::sim {

class ExpressionText {
 public:
  ExpressionText() = default;
  ExpressionText(std::nullopt_t) {}  // NOLINT: none, as an optional's nullopt
  // A copy of its own; see Project::InternText for one shared with equal texts.
  ExpressionText(std::string text)  // NOLINT: set from a text as an optional is
      : text_(std::make_shared<const std::string>(std::move(text))) {}
  ExpressionText(const char* text) : ExpressionText(std::string(text)) {}  // NOLINT
  explicit ExpressionText(std::shared_ptr<const std::string> shared) : text_(std::move(shared)) {}

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *text_; }
  const std::string* operator->() const { return text_.get(); }
  void reset() { text_.reset(); }
  // Whether the two hold the very same copy.
  bool SharesWith(const ExpressionText& other) const { return text_ == other.text_; }

  friend bool operator==(const ExpressionText& a, const ExpressionText& b) {
    return a.text_ == b.text_ || (a.text_ && b.text_ && *a.text_ == *b.text_);
  }
  friend bool operator==(const ExpressionText& a, const std::optional<std::string>& b) {
    return a.has_value() == b.has_value() && (!b || *a == *b);
  }
  friend bool operator==(const ExpressionText& a, const std::string& b) { return a && *a == b; }
  friend bool operator==(const ExpressionText& a, const char* b) { return a && *a == b; }
  friend bool operator==(const ExpressionText& a, std::nullopt_t) { return !a; }

  // For test failures: the text quoted, or "(none)".
  friend void PrintTo(const ExpressionText& text, std::ostream* os) {
    *os << (text ? Quoted(*text) : std::string("(none)"));
  }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace chainrig::sim
