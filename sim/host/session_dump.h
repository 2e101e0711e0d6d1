// A session's project as a dump: the dump's writer knows projects, the host knows sessions.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/host/session.h"
#include "sim/io/dump.h"

namespace chainrig::sim {

// The session's last message, last result, leaks and misuses.
DumpHeader SessionHeader(const Session& session);
nlohmann::ordered_json DumpSession(const Session& session);

}  // namespace chainrig::sim
