// A project dump read back into the project model, so that a rig built earlier can be evaluated
// or drawn without running the effect again. Dumping what was read gives the same text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/io/document_error.h"
#include "sim/io/dump.h"
#include "sim/model/project.h"

namespace chainrig::sim {

struct ProjectDump {
  Project project;
  DumpHeader header;  // message, result, leaks and misuses as the dump states them
};

// The project with every item under its dump id, its layers, streams (key times back in layer
// time), effects, masks and undo groups; the effect "KF Chainrig" becomes the project's instance
// on its layer. Throws DumpError for another format or version, a missing or malformed field, an
// unknown item type, stream or interpolation, sizes, durations, frame rates and pixel aspects the
// host does not take, a second item with one id, a source, folder or parent that names nothing
// fitting, a cycle of layer parents and a second instance; nothing is returned then.
ProjectDump ReadDump(const nlohmann::json& dump);
// The same for the dump's text; text that is not JSON is refused as the field "dump", nesting
// deeper than any dump needs and numbers beyond a double as the field they stand at.
ProjectDump ReadDumpText(const std::string& text);

}  // namespace chainrig::sim
