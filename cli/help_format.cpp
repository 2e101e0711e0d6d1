/*
 * Moves CLI11's note of excluded options behind the description. One override cuts the note off
 * and the other words it anew, so they must change together.
 */
#include "cli/help_format.h"

#include <CLI/Option.hpp>

namespace chainrig::cli {

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  std::string opts = CLI::Formatter::make_option_opts(option);
  // CLI11 writes what the option excludes last.
  const std::size_t excludes = opts.find(" " + get_label("Excludes") + ":");
  return excludes == std::string::npos ? opts : opts.substr(0, excludes);
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  std::string desc = CLI::Formatter::make_option_desc(option);
  std::string others;
  // Two excluded options give "; not with --a or --b".
  for (const CLI::Option* other : option->get_excludes()) {
    others += (others.empty() ? "" : " or ") + other->get_name();
  }
  return others.empty() ? desc : desc + "; not with " + others;
}

}  // namespace chainrig::cli
