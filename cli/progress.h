// How far a long run has got, on the terminal: the rig's points placed and then its segments built
// of their total while the effect builds the rig, the bytes of the dump written, the times
// evaluated of all asked for. Shown on standard error, one line overwritten in
// place and cleared at the end, only when standard error is a terminal and only once the run has
// taken a second (CHAINRIG_PROGRESS_AFTER, in seconds, sets another wait: a testing seam; a wait
// under a tenth of a second redraws the line as often). When standard error is not a terminal,
// nothing is shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace chainrig::sim {
class Session;
}

namespace chainrig::cli {

class Progress {
 public:
  // On standard error, when it is a terminal.
  Progress();
  // On that stream when `shown`, after that many seconds.
  Progress(std::ostream& out, bool shown, double afterSeconds);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Counts the segments the session's effect builds, as it asks the host for each one's solid.
  // The session's calls are told to this progress from now on, so it must outlive them.
  void Watch(sim::Session& session);
  // The dump so far.
  void Written(std::uint64_t bytes);
  // `done` of `total` things of a step: "evaluating: 12 of 100 times".
  void Counted(const std::string& step, std::uint64_t done, std::uint64_t total,
               const std::string& things);
  // Clears the line shown, before other output; a later step may show another.
  void Clear();
  // Clears the line; nothing more is shown.
  void Done();

 private:
  using Clock = std::chrono::steady_clock;
  void Show(const std::string& text);

  std::ostream* out_;
  bool shown_;
  Clock::time_point start_;
  Clock::duration after_;
  Clock::time_point last_{};
  std::size_t width_ = 0;  // of the line shown, 0 when none is
  long calls_ = 0;
  long points_ = 0;  // of the rig being built: a segment joins each two
  long segments_ = 0;
};

}  // namespace chainrig::cli
