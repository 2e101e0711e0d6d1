// The project dump: the project after the last command, with the message, the result, the undo
// groups and what the effect still holds.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/io/dump_value.h"
#include "sim/io/leak.h"
#include "sim/model/project.h"

namespace chainrig::sim {

// What a dump says it is; a reader refuses any other.
inline constexpr const char* kDumpFormat = "chainrig-project";
inline constexpr int kDumpVersion = 1;
// The member holding the version, so also the field a dump of another version is refused as.
inline constexpr const char* kDumpVersionField = "version";

struct DumpHeader {
  std::string message;
  PF_Err result = PF_Err_NONE;
  std::vector<Leak> leaks;
  std::vector<std::string> misuses;
};

// Told the bytes written so far, after each layer and at the end.
using DumpProgress = std::function<void(std::uint64_t bytes)>;

// Writes the dump as two-space indented text ending in a line feed, a layer at a time: numbers are
// locale-independent and round-trip, bytes that are not UTF-8 are written as U+FFFD.
void WriteDump(std::ostream& out, const Project& project, const DumpHeader& header,
               const DumpProgress& progress = {});
// The text WriteDump writes.
std::string DumpProjectText(const Project& project, const DumpHeader& header);

// The same document as a tree, read back from that text.
nlohmann::ordered_json DumpProject(const Project& project, const DumpHeader& header);
// Two-space indented text ending in a line feed, as WriteDump writes it.
std::string DumpText(const nlohmann::ordered_json& dump);
// The same on one line, ending in a line feed: a document of a JSON Lines stream.
std::string DumpLine(const nlohmann::ordered_json& dump);

}  // namespace chainrig::sim
