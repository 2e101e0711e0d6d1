// A refused scene or project dump: the field and the problem, e.g. "project.comps[0].width" and
// "0 is outside 1 to 30000". The message is the two joined, "project.comps[0].width: 0 is outside
// 1 to 30000".
#pragma once

#include <stdexcept>
#include <string>

namespace chainrig::sim {

class DocumentError : public std::runtime_error {
 public:
  DocumentError(const std::string& field, const std::string& problem)
      : std::runtime_error(field + ": " + problem), field_(field), problem_(problem) {}
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string field_;
  std::string problem_;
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
