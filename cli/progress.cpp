#include "cli/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "sim/host/session.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace chainrig::cli {
namespace {

// How often the line is redrawn at most; a wait shorter than this redraws it as often (so that a
// test, which sets the wait to 0, sees each step of a short run).
constexpr auto kEvery = std::chrono::milliseconds(100);

bool StandardErrorIsATerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

// The wait before anything is shown: one second unless the testing seam says otherwise.
double WaitSeconds() {
  const char* text = std::getenv("CHAINRIG_PROGRESS_AFTER");
  if (text == nullptr || *text == '\0') {
    return 1.0;
  }
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  return *end == '\0' && seconds >= 0.0 && seconds <= 3600.0 ? seconds : 1.0;
}

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t i = digits.size(); i > 3; i -= 3) {
    digits.insert(i - 3, ",");
  }
  return digits;
}

}  // namespace

Progress::Progress(std::ostream& out, bool shown, double afterSeconds)
    : out_(&out),
      shown_(shown),
      start_(Clock::now()),
      after_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(afterSeconds))) {}

Progress::Progress() : Progress(std::cerr, StandardErrorIsATerminal(), WaitSeconds()) {}

Progress::~Progress() {
  Done();
}

void Progress::Show(const std::string& text) {
  const Clock::time_point now = Clock::now();
  if (now - start_ < after_ ||
      (width_ > 0 && now - last_ < std::min<Clock::duration>(kEvery, after_))) {
    return;
  }
  last_ = now;
  // What a command printed so far goes first, so that on a shared terminal the line is not
  // written into the middle of it.
  std::cout.flush();
  const std::string line = "chainrig: " + text;
  *out_ << '\r' << line;
  if (line.size() < width_) {
    *out_ << std::string(width_ - line.size(), ' ') << '\r' << line;
  }
  out_->flush();
  width_ = line.size();
}

void Progress::Watch(sim::Session& session) {
  if (!shown_) {
    return;
  }
  session.ObserveCalls([this](const char* name) {
    // Each press of Create opens an undo group, places a point layer per point of the path, then
    // builds a segment between each two.
    const std::string_view call(name);
    if (call == "AEGP_StartUndoGroup") {
      points_ = 0;
      segments_ = 0;
    } else if (call == "AEGP_CreateNullInComp") {
      ++points_;
    } else if (call == "AEGP_CreateSolidInComp") {
      ++segments_;
    }
    // The clock is read now and then, not on each of a rig's millions of calls.
    if (calls_++ % 256 == 0 && shown_) {
      Show(segments_ == 0
               ? "building the rig: " + Grouped(static_cast<std::uint64_t>(points_)) +
                     " points placed"
               : "building the rig: " + Grouped(static_cast<std::uint64_t>(segments_)) + " of " +
                     Grouped(static_cast<std::uint64_t>(points_ - 1)) + " segments");
    }
  });
}

void Progress::Written(std::uint64_t bytes) {
  if (shown_) {
    Show("writing the dump: " + Grouped(bytes / 1000000) + " MB written");
  }
}

void Progress::Counted(const std::string& step, std::uint64_t done, std::uint64_t total,
                       const std::string& things) {
  if (shown_) {
    Show(step + ": " + Grouped(done) + " of " + Grouped(total) + " " + things);
  }
}

void Progress::Clear() {
  if (shown_ && width_ > 0) {
    *out_ << '\r' << std::string(width_, ' ') << '\r';
    out_->flush();
  }
  width_ = 0;
}

void Progress::Done() {
  Clear();
  shown_ = false;
}

}  // namespace chainrig::cli
