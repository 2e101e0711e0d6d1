// What a JSON file the tool is given says it is. Dumps and evaluation documents name their format
// in a top-level "format" field; a scene names none.
#pragma once

#include <optional>
#include <string>

namespace chainrig::cli {

// The format `eval --json` writes.
inline constexpr const char* kEvalFormat = "chainrig-eval";
// The format of the rig's data in the page `view` writes, and the element of the page that holds
// it.
inline constexpr const char* kViewFormat = "chainrig-view";
inline constexpr const char* kPageRigElement =
    R"(<script type="application/json" id="chainrig-rig">)";

// The top-level "format" text of the document, read up to it, so that a document cut short after
// it still says what it is; for a page `view` wrote, that of the rig's data in it; nullopt when
// there is none (a scene, or text that is neither a JSON object nor such a page).
std::optional<std::string> FormatOf(const std::string& text);

// "a project dump", "an eval document (what `eval --json` writes)", "a page chainrig view wrote",
// "a \"NAME\" document".
std::string DocumentName(const std::string& format);

}  // namespace chainrig::cli
