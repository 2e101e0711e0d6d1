/*
 * Turns the text of --frames into a checked span, the span into a list of times, and evaluates a
 * composition at each of them. Parsing does all the checking, so the later steps rely on a count
 * of at least 1 and a first time not after the last. Without a span the single --time value takes
 * the same path as a list of one. The sweep hands each report to a callback before the evaluator
 * forgets that time's values.
 */
#include "cli/rig_times.h"

#include <CLI/App.hpp>
#include <algorithm>
#include <charconv>
#include <iostream>

#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/rig_input.h"
#include "cli/seconds_text.h"
#include "engine/evaluator.h"

namespace chainrig::cli {

FrameSpan ParseFrames(const std::string& text, const FrameLimit& limit) {
  const std::size_t first = text.find(':');
  // Without a first colon `second` is npos as well, so the one test below covers both. For "0:2:5"
  // the colons are at 1 and 3, which leaves "0", "2" and "5".
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) {
    throw UsageError("--frames: expected FROM:TO:COUNT, got '" + text + "'");
  }
  // Takes in everything after the second colon, so a surplus part as in "0:1:2:3" gives "2:3" and
  // is refused as no whole number.
  const std::string countText = text.substr(second + 1);
  int count = 0;
  const auto [ptr, ec] =
      std::from_chars(countText.data(), countText.data() + countText.size(), count);
  if (ec != std::errc{} || ptr != countText.data() + countText.size()) {
    throw UsageError("--frames: '" + countText + "' is not a whole number");
  }
  FrameSpan span{Seconds("--frames", text.substr(0, first)),
                 Seconds("--frames", text.substr(first + 1, second - first - 1)), count};
  // Equal times pass: 2:2:3 is the time 2 three times over.
  if (span.from > span.to) {
    throw UsageError("--frames: the first time " + text.substr(0, first) + " is after the last");
  }
  if (span.count < 1 || span.count > limit.most) {
    throw UsageError("--frames: " + std::string(limit.holder) + " 1 to " +
                     std::to_string(limit.most) + " times, not " + countText);
  }
  // One time from a span would leave its end unused: the user meant more times, or one.
  if (span.count == 1 && span.from != span.to) {
    const std::string from = text.substr(0, first), to = text.substr(first + 1, second - first - 1);
    throw UsageError("--frames: one time is A:A:1 (here " + from + ":" + from +
                     ":1); for times from " + from + " to " + to + ", N is 2 or more");
  }
  return span;
}

void AddFramesOption(CLI::App& command, std::optional<FrameSpan>& frames, const FrameLimit& limit,
                     const std::string& description) {
  // `frames` is held by reference and must outlive the parsing; `limit` is copied, so the caller's
  // may be a temporary.
  command
      .add_option_function<std::string>(
          "--frames",
          [&frames, limit](const std::string& text) { frames = ParseFrames(text, limit); },
          description + "; N is 1 to " + std::to_string(limit.most) +
              ", and A:A:1 is the one time A; times as for --time")
      ->type_name("A:B:N")
      ->excludes(command.get_option("--time"));
}

std::vector<double> Times(const std::optional<FrameSpan>& frames, double time) {
  if (!frames) {
    return {time};
  }
  const FrameSpan& span = *frames;
  std::vector<double> times = {span.from};
  const double length = span.to - span.from;
  // For 1:2:5 this gives 1.25, 1.5 and 1.75 between the ends. With a count of 1 the loop never
  // runs, so count - 1 is never a zero divisor.
  for (int i = 1; i < span.count; ++i) {
    // Stepped from the first, which keeps round spans round; the last is the last asked for, not
    // a rounding of it.
    times.push_back(i == span.count - 1 ? span.to : span.from + length * i / (span.count - 1));
  }
  return times;
}

void NoteTimesOutside(const sim::Item& comp, const std::optional<FrameSpan>& frames, double time) {
  const std::vector<double> times = Times(frames, time);
  // Both ends count as inside: with a duration of 2, the span 0:3:4 has one time outside, 3, and 2
  // itself is not counted.
  const auto outside = static_cast<std::size_t>(std::count_if(
      times.begin(), times.end(), [&](double t) { return t < 0 || t > comp.duration; }));
  if (outside == 0) {
    return;
  }
  const char* option = frames ? "--frames" : "--time";
  std::cerr << "chainrig: note: ";
  if (times.size() == 1) {
    std::cerr << option << " " << SecondsText(times.front()) << " s lies";
  } else {
    std::cerr << outside << " of the " << times.size() << " times of " << option
              << (outside == 1 ? " lies" : " lie");
  }
  std::cerr << " outside the composition \"" << Printable(comp.name) << "\" (0 to "
            << SecondsText(comp.duration) << " s)\n";
}

void AddEveryFrameOption(CLI::App& command, SweepKind& kind) {
  // Without the flag `kind` is left untouched, so the caller's initial value is the default.
  command.add_flag_callback(
      "--every-frame", [&kind] { kind = SweepKind::kEveryFrame; },
      "evaluate every expression again at every time, from nothing, rather than keep what "
      "cannot change from one time to the next; the results are the same, byte for byte");
}

void ReportEachTime(const sim::Project& project, const sim::Item& comp,
                    const std::vector<double>& times, SweepKind kind,
                    const std::function<void(const engine::RigReport&)>& use) {
  const bool everyFrame = kind == SweepKind::kEveryFrame;
  // Keep mode, reporter call and forget call go together: kNothing with At and Forget,
  // kWhatCannotVary with Next and ForgetTimes. Change them as a set.
  engine::Evaluator evaluator(
      project, {},
      everyFrame ? engine::Evaluator::Keep::kNothing : engine::Evaluator::Keep::kWhatCannotVary);
  engine::RigReporter reporter(evaluator, comp);
  for (const double time : times) {
    if (everyFrame) {
      use(reporter.At(time));
      evaluator.Forget();
    } else {
      use(reporter.Next(time));
      evaluator.ForgetTimes();
    }
  }
}

}  // namespace chainrig::cli
