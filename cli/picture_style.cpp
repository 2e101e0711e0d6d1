/*
 * Binds two options to the caller's PictureStyle, which is written during parsing and so must live
 * until then; an option not given leaves its default.
 */
#include "cli/picture_style.h"

#include <CLI/App.hpp>
#include <charconv>
#include <string>

#include "cli/exit_status.h"

namespace chainrig::cli {
namespace {

// Whole numbers 0 to 255, as a scene gives a solid's colour and the guide prints a palette's.
Rgba ParseBackground(const std::string& text) {
  Rgba color;
  double* channels[] = {&color.red, &color.green, &color.blue};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t k = 0; k < 3; ++k) {
    // from_chars leaves the value alone when it finds no number, so -1 then fails the range check
    // too.
    int value = -1;
    const auto [ptr, ec] = std::from_chars(at, end, value);
    const bool last = k == 2;
    // The first two numbers must stop at a comma and the third at the end of the text, so "1,2"
    // and "1,2,3,4" are both refused.
    const bool ended = last ? ptr == end : ptr != end && *ptr == ',';
    if (ec != std::errc{} || value < 0 || value > 255 || !ended) {
      throw UsageError("--background: expected R,G,B, each a whole number 0 to 255, got '" + text +
                       "'");
    }
    *channels[k] = value / 255.0;
    // Steps over the comma, but never past the end after the last number.
    at = ptr + (last ? 0 : 1);
  }
  return color;
}

}  // namespace

void AddPictureStyleOptions(CLI::App& command, PictureStyle& style) {
  command
      .add_option_function<std::string>(
          "--background",
          [&style](const std::string& text) { style.background = ParseBackground(text); },
          "the composition's background colour, red, green and blue from 0 to 255 (default: 0,0,0, "
          "the host's black), so that dark segments show")
      ->type_name("R,G,B");
  command.add_flag_function(
      "--no-markers", [&style](std::int64_t) { style.markers = false; },
      "draw no markers or numbers for the point layers, so that nothing covers the segments");
}

}  // namespace chainrig::cli
