// The cost of one Create press against the length of the path. A rig's cost should grow with its
// segments and nothing else, so time and host calls per segment stay flat as the path grows.
#include <benchmark/benchmark.h>

#include <string>

#include "helix_session.h"

namespace {

using chainrig::bench::BuildRig;

// Only the press is timed; loading the library and the project is set-up.
void BM_Create(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  const std::string sceneText = chainrig::bench::HelixScene(segments);
  double seconds = 0.0;
  long hostCalls = 0;
  for (auto _ : state) {
    const chainrig::bench::RigBuild rig = BuildRig(sceneText);
    state.SetIterationTime(rig.seconds);
    if (!rig.problem.empty()) {
      state.SkipWithError(rig.problem.c_str());
      return;
    }
    seconds += rig.seconds;
    hostCalls += rig.hostCalls;
  }
  const double pressed = static_cast<double>(state.iterations()) * segments;
  state.counters["us_per_segment"] = seconds * 1e6 / pressed;
  state.counters["host_calls_per_segment"] = static_cast<double>(hostCalls) / pressed;
}

BENCHMARK(BM_Create)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
