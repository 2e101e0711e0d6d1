// The project dump: the project after the last command, with the message, the result, the undo
// groups and what the effect still holds.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/pf_types.h"
#include "sim/accounting.h"
#include "sim/project.h"

namespace sim {

class Session;

// What a dump says it is; a reader refuses any other.
inline constexpr const char* kDumpFormat = "chainrig-project";
inline constexpr int kDumpVersion = 1;

struct DumpHeader {
  std::string message;
  PF_Err result = PF_Err_NONE;
  std::vector<Leak> leaks;
  std::vector<std::string> misuses;
};

// A stream value in the dump's form: a number, an array, or a mask path object.
nlohmann::ordered_json ValueJson(ValueKind kind, const Value& value);

nlohmann::ordered_json DumpProject(const Project& project, const DumpHeader& header);
// The session's project with its last message, last result, leaks and misuses.
nlohmann::ordered_json DumpSession(const Session& session);
// Two-space indented text ending in a line feed; numbers are locale-independent and round-trip.
std::string DumpText(const nlohmann::ordered_json& dump);

}  // namespace sim
