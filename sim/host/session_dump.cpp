/*
 * Combines a session's outcome with its project, leaving the layout of the dump to the project
 * writer.
 */
#include "sim/host/session_dump.h"

namespace chainrig::sim {

DumpHeader SessionHeader(const Session& session) {
  return {session.Message(), session.LastResult(), session.Leaks(), session.Misuses()};
}

nlohmann::ordered_json DumpSession(const Session& session) {
  return DumpProject(session.HostProject(), SessionHeader(session));
}

}  // namespace chainrig::sim
