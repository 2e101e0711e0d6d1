// What a JSON file the tool is given says it is. Dumps and evaluation documents name their format
// in a top-level "format" field; a scene names none.
#pragma once

#include <optional>
#include <string>

namespace chainrig::cli {

// The format `eval --json` writes.
inline constexpr const char* kEvalFormat = "chainrig-eval";

// The top-level "format" text of the document, read up to it, so that a document cut short after
// it still says what it is; nullopt when there is none (a scene, or text that is no JSON object).
std::optional<std::string> FormatOf(const std::string& text);

// "a project dump", "an eval document (what `eval --json` writes)", "a \"NAME\" document".
std::string DocumentName(const std::string& format);

}  // namespace chainrig::cli
