// The cost of evaluating a rig for one frame against its length: every expression of the project,
// each segment's corners and its reveal, with the compiled texts kept. A frame's cost should grow
// with the segments and nothing else; at 40 frames per second a frame has 25 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/evaluator.h"
#include "engine/rig_report.h"
#include "helix_session.h"

namespace {

using chainrig::bench::BuildRig;
using chainrig::bench::HelixScene;
using chainrig::bench::RigBuild;

void BM_EvaluateFrame(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  RigBuild ready = BuildRig(HelixScene(segments));
  if (!ready.problem.empty()) {
    state.SkipWithError(ready.problem.c_str());
    return;
  }
  const chainrig::sim::Project& project = ready.session->HostProject();
  const chainrig::sim::Item& comp = *chainrig::engine::MotionPathComp(project);
  chainrig::engine::Evaluator evaluator(project);
  // What the rig is made of is found once, as the tool finds it once for all its times.
  chainrig::engine::RigReporter reporter(evaluator, comp);
  reporter.At(0.0);  // compiles every text once
  std::size_t expressions = 0;
  double time = 0.0;
  for (auto _ : state) {
    evaluator.Forget();
    const chainrig::engine::RigReport report = reporter.At(time);
    expressions = report.streams.size();
    if (report.Failures() != 0) {
      state.SkipWithError("an expression failed");
      return;
    }
    time += 1.0 / 30;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["expressions"] = static_cast<double>(expressions);
  state.counters["us_per_segment"] = benchmark::Counter(
      frames * segments, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A frame with a new evaluator: every distinct text rewritten and compiled, then evaluated once.
// The thread's engine itself (its parser and host objects) is already running, as it is for every
// evaluator after a process's first.
void BM_FirstFrame(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  RigBuild ready = BuildRig(HelixScene(segments));
  if (!ready.problem.empty()) {
    state.SkipWithError(ready.problem.c_str());
    return;
  }
  const chainrig::sim::Project& project = ready.session->HostProject();
  const chainrig::sim::Item& comp = *chainrig::engine::MotionPathComp(project);
  for (auto _ : state) {
    chainrig::engine::Evaluator evaluator(project);
    benchmark::DoNotOptimize(chainrig::engine::ReportRig(evaluator, comp, 0.5).streams.size());
  }
}

// A sweep of the rig over its length, as `eval --frames` and `view` make one: keeping what cannot
// vary from one time to the next, or (third argument 1) every time from nothing; with a Linear
// reveal, or (fourth argument 0) with none, so that nothing varies. The compiled texts are kept,
// as a run's are after its first time.
void BM_Sweep(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  const int times = static_cast<int>(state.range(1));
  const bool everyFrame = state.range(2) != 0;
  RigBuild ready = BuildRig(HelixScene(segments, state.range(3) != 0 ? "Linear" : nullptr));
  if (!ready.problem.empty()) {
    state.SkipWithError(ready.problem.c_str());
    return;
  }
  const chainrig::sim::Project& project = ready.session->HostProject();
  const chainrig::sim::Item& comp = *chainrig::engine::MotionPathComp(project);
  using Keep = chainrig::engine::Evaluator::Keep;
  chainrig::engine::Evaluator evaluator(project, {},
                                        everyFrame ? Keep::kNothing : Keep::kWhatCannotVary);
  chainrig::engine::RigReporter reporter(evaluator, comp);
  // Compiles every text once; the rig's texts fail at no time, so this one time tells.
  if (reporter.At(0.0).Failures() != 0) {
    state.SkipWithError("an expression failed");
    return;
  }
  for (auto _ : state) {
    evaluator.Forget();
    for (int i = 0; i < times; ++i) {
      const double time = comp.duration * i / times;
      if (everyFrame) {
        benchmark::DoNotOptimize(reporter.At(time).streams.size());
        evaluator.Forget();
      } else {
        benchmark::DoNotOptimize(reporter.Next(time).streams.size());
        evaluator.ForgetTimes();
      }
    }
  }
  state.counters["s_per_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * times,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The tool's work without printing: build the rig, start the engine, evaluate one frame.
void BM_BuildAndEvaluateOnce(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RigBuild ready = BuildRig(HelixScene(segments));
    if (!ready.problem.empty()) {
      state.SkipWithError(ready.problem.c_str());
      return;
    }
    const chainrig::sim::Project& project = ready.session->HostProject();
    chainrig::engine::Evaluator evaluator(project);
    benchmark::DoNotOptimize(
        chainrig::engine::ReportRig(evaluator, *chainrig::engine::MotionPathComp(project), 0.5)
            .streams.size());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

BENCHMARK(BM_EvaluateFrame)->Arg(10)->Arg(100)->Arg(245)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sweep)
    ->Args({10, 10, 0, 1})
    ->Args({10, 10, 1, 1})
    ->Args({245, 300, 0, 1})
    ->Args({245, 300, 1, 1})
    ->Args({245, 300, 0, 0})
    ->Args({1000, 600, 0, 1})
    ->Args({1000, 600, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)->Arg(10)->Arg(245)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndEvaluateOnce)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
