// A word of the command line that the tool does not know, told with the nearest word it does know,
// by the scene reader's measure, as the scene reader tells an unknown field.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace chainrig::cli {

// Of the words that `command` left unparsed, the first in the command line's order (`words`) that
// reads as an option: "unknown option --tme; did you mean --time?"; nullopt when there is none.
std::optional<std::string> UnknownOption(const CLI::App& command,
                                         const std::vector<std::string>& words);

// "unknown command biuld; did you mean build? (commands: ...)".
std::string UnknownCommand(const std::string& word);

}  // namespace chainrig::cli
