#include "cli/frame_label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chainrig::cli {
namespace {

// The number with `decimals` places, its trailing zeros and a bare point dropped; never "-0".
std::string Trimmed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') {
      out.pop_back();
    }
  }
  return out == "-0" ? "0" : out;
}

}  // namespace

std::string FrameLabel(double time, double frameRate) {
  std::string seconds = Trimmed(time, 3) + " s";
  if (!(frameRate > 0)) {
    return seconds;
  }
  const double frame = time * frameRate;
  // A time in seconds lands on its frame only to a rounding: 0.28 s at 25 is 7.000000000000001.
  // Never more than what the label's hundredths would show, so that far out (a million frames and
  // more) a time between frames still shows its fraction.
  const double nearest = std::round(frame);
  const bool onAFrame =
      std::abs(frame - nearest) <= std::min(1e-6 * std::max(1.0, std::abs(frame)), 0.005);
  return "frame " + (onAFrame ? Trimmed(nearest, 0) : Trimmed(frame, 2)) + ", " + seconds;
}

}  // namespace chainrig::cli
