// The layout of every help text: CLI11's, except that an option another one excludes says so at the
// end of its description, rather than between its name and its description, where the words run
// into them ("--time T Excludes: --frames the composition time").
#pragma once

#include <CLI/Formatter.hpp>
#include <string>

namespace chainrig::cli {

class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace chainrig::cli
