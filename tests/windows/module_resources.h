// Reads a library's resources the way a Windows host inspects a plug-in before running any of its
// code: the file is mapped as data, and the resource is found by type, id and language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chainrig::tests {

struct ResourceEntry {
  std::string type;  // a name such as "PiPL", or "#n" for a numbered type
  std::string name;  // likewise
  unsigned language = 0;

  bool operator==(const ResourceEntry&) const = default;
};

// Every resource the library carries. Throws std::runtime_error when it cannot be mapped.
std::vector<ResourceEntry> ListResources(const std::string& libraryPath);

// The bytes of one resource. Throws std::runtime_error when the library cannot be mapped or holds
// no resource of exactly that type, id and language.
std::vector<std::uint8_t> ReadResource(const std::string& libraryPath, const std::string& type,
                                       int id, unsigned language);

}  // namespace chainrig::tests
