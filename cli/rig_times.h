// The times `eval` and `preview` look at, --time T or --frames A:B:N, and the rig evaluated at each
// of them in turn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/rig_report.h"
#include "sim/model/project.h"

namespace CLI {
class App;
}

namespace chainrig::cli {

// --frames A:B:N: N times from A to B, both included, evenly spaced.
struct FrameSpan {
  double from = 0, to = 0;
  int count = 1;
};

// How many times a command takes, and what its refusal of more says, e.g. {100, "a sheet holds"}.
struct FrameLimit {
  int most = 1;
  const char* holder = "";
};

// Throws UsageError naming --frames unless the text is FROM:TO:COUNT, two numbers of seconds within
// the host's times and in order, and a whole number within the limit; one time is A:A:1.
FrameSpan ParseFrames(const std::string& text, const FrameLimit& limit);

// --frames A:B:N, its help the description and the limit; it excludes --time, which
// AddRigInputOptions must have added.
void AddFramesOption(CLI::App& command, std::optional<FrameSpan>& frames, const FrameLimit& limit,
                     const std::string& description);

// The span's times, or `time` alone without one.
std::vector<double> Times(const std::optional<FrameSpan>& frames, double time);

// Notes on standard error when the times lie outside the composition, before 0 or after its
// duration: they are evaluated and drawn as asked, but the host never shows them.
void NoteTimesOutside(const sim::Item& comp, const std::optional<FrameSpan>& frames, double time);

// How a sweep of times evaluates: keeping from one time to the next what cannot change, or, with
// --every-frame, every time from nothing (the same results, to compare).
enum class SweepKind { kKeepWhatCannotVary, kEveryFrame };

// --every-frame.
void AddEveryFrameOption(CLI::App& command, SweepKind& kind);

// Evaluates the composition at each time in turn with one evaluator, so that each text is compiled
// once, and hands each time's report to `use`. The values of one time are forgotten before the
// next, but for what cannot vary, so memory does not grow with the number of times; `use` keeps
// what it needs of a report.
void ReportEachTime(const sim::Project& project, const sim::Item& comp,
                    const std::vector<double>& times, SweepKind kind,
                    const std::function<void(const engine::RigReport&)>& use);

}  // namespace chainrig::cli
