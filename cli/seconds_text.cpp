/*
 * Formats through std::to_chars, so the decimal point is a dot in every locale.
 */
#include "cli/seconds_text.h"

#include <charconv>
#include <iterator>

namespace chainrig::cli {

std::string SecondsText(double seconds) {
  char text[32];
  // -0.0 compares equal to 0.0, so this drops its sign.
  const double value = seconds == 0.0 ? 0.0 : seconds;
  const auto [end, ec] = std::to_chars(std::begin(text), std::end(text), value);
  return ec == std::errc{} ? std::string(text, end) : std::string();
}

}  // namespace chainrig::cli
