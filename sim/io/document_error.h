// A refused scene or project dump. The message starts with the field, e.g.
// "project.comps[0].width: 0 is outside 1 to 30000" or "items[3].layers[0].offset: missing".
#pragma once

#include <stdexcept>
#include <string>

namespace chainrig::sim {

class DocumentError : public std::runtime_error {
 public:
  DocumentError(const std::string& field, const std::string& problem)
      : std::runtime_error(field + ": " + problem), field_(field) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

class SceneError : public DocumentError {
 public:
  using DocumentError::DocumentError;
};

class DumpError : public DocumentError {
 public:
  using DocumentError::DocumentError;
};

}  // namespace chainrig::sim
