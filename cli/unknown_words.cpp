/*
 * Words the refusal of an option or command the tool does not know, with the nearest known name.
 * Both functions gather the known names afresh from the parser or the command table, so a newly
 * added one is suggested without a change here.
 */
#include "cli/unknown_words.h"

#include <CLI/App.hpp>
#include <algorithm>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "sim/model/nearest_name.h"

namespace chainrig::cli {
namespace {

bool ReadsAsOption(const std::string& word) {
  // A lone "-" is not taken for an option.
  return word.size() > 1 && word[0] == '-';
}

// --name=value names --name.
std::string OptionName(const std::string& word) {
  // Without '=', find gives npos and substr returns the whole word.
  return word.substr(0, word.find('='));
}

}  // namespace

std::optional<std::string> UnknownOption(const CLI::App& command,
                                         const std::vector<std::string>& words) {
  const std::vector<std::string> left = command.remaining();
  // Words are compared whole, value included, so --tme=3 is matched as typed and cut to --tme only
  // afterwards.
  const auto unknown = std::find_if(words.begin(), words.end(), [&left](const std::string& word) {
    return ReadsAsOption(word) && std::find(left.begin(), left.end(), word) != left.end();
  });
  if (unknown == words.end()) {
    return std::nullopt;
  }
  std::vector<std::string> known;
  for (const CLI::Option* option : command.get_options()) {
    // CLI11 keeps names without their dashes; they are put back so that the typed word is measured
    // against the same form.
    for (const std::string& name : option->get_lnames()) {
      known.push_back("--" + name);
    }
    for (const std::string& name : option->get_snames()) {
      known.push_back("-" + name);
    }
  }
  const std::string name = OptionName(*unknown);
  std::string told = "unknown option " + Printable(name);
  if (!known.empty()) {
    told += "; did you mean " + sim::Nearest(name, known) + "?";
  }
  return told;
}

std::string UnknownCommand(const std::string& word) {
  std::vector<std::string> names;
  for (const Command& command : Commands()) {
    names.emplace_back(command.name);
  }
  return "unknown command " + Printable(word) + "; did you mean " + sim::Nearest(word, names) +
         "? (commands: " + CommandNames() + ")";
}

}  // namespace chainrig::cli
