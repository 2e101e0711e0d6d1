// The documents the tool reads and writes, and what a JSON file the tool is given says it is.
// Dumps and evaluation documents name their format in a top-level "format" field; a scene names
// none.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim/io/dump.h"

namespace chainrig::cli {

// A document the tool reads or writes: the format it names, the version of its layout, and what
// a message calls it.
struct DocumentFormat {
  const char* name;
  int version;
  const char* called;
};

// The project dump, as the substitute host's writer and reader name it.
inline constexpr DocumentFormat kDumpDocument{sim::kDumpFormat, sim::kDumpVersion,
                                              "a project dump"};
// What `eval --json` writes.
inline constexpr DocumentFormat kEvalDocument{"chainrig-eval", 1,
                                              "an eval document (what `eval --json` writes)"};
// The rig's data in the page `view` writes.
inline constexpr DocumentFormat kViewDocument{"chainrig-view", 2, "a page chainrig view wrote"};
// What `params --json` writes; messages name it as any other document they do not read.
inline constexpr DocumentFormat kParamsDocument{"chainrig-params", 1,
                                                "a \"chainrig-params\" document"};
// The element of the page that holds the rig's data.
inline constexpr const char* kPageRigElement =
    R"(<script type="application/json" id="chainrig-rig">)";

// A document's first members: its format and its version.
nlohmann::ordered_json DocumentHead(const DocumentFormat& format);

// The top-level "format" text of the document, read up to it, so that a document cut short after
// it still says what it is; for a page `view` wrote, that of the rig's data in it; nullopt when
// there is none (a scene, or text that is neither a JSON object nor such a page).
std::optional<std::string> FormatOf(const std::string& text);

// What a message calls a document of that format: the known formats' `called`, else
// "a \"NAME\" document".
std::string DocumentName(const std::string& format);

}  // namespace chainrig::cli
