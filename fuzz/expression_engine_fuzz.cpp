// Arbitrary expression texts on one stream of a small rig, through the evaluator: whatever the
// text, the process neither crashes nor hangs, the text's outcome is a value or an error on its
// own stream, and every other stream evaluates exactly as it does without it. Swept over a few
// times, keeping what cannot vary, every stream must give what evaluating each time from nothing
// gives, wherever that is the same twice (chance, the clock and the time bound are not): asked one
// by one, and as the tool's sweep reports the composition.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/rig_report.h"
#include "sim/model/project.h"

namespace {

// Tighter than the tool's, so that the fuzzer spends its time on many texts.
const chainrig::engine::Limits kLimits{100'000, std::chrono::milliseconds(200),
                                       std::size_t{256} << 20};

struct Rig {
  chainrig::sim::Project project;
  const chainrig::sim::Item* comp = nullptr;
  std::vector<chainrig::sim::Stream*> streams;  // read by one another
  chainrig::sim::Stream* probe = nullptr;       // the fuzzed text's, read by none of them
};

Rig& SmallRig() {
  static Rig* rig = [] {
    auto* made = new Rig;
    chainrig::sim::Project& p = made->project;
    chainrig::sim::Item& comp = p.NewComp("Main", 0, 400, 300, {1, 1}, 10.0, 25.0, std::nullopt);
    chainrig::sim::Item& null =
        p.NewSolid("Null", 0, 100, 50, {1, 1, 1, 1}, {1, 1}, chainrig::sim::ItemType::kNullSource);
    chainrig::sim::Layer& a = p.NewLayer(comp, null, "A", 0.0);
    chainrig::sim::Layer& b = p.NewLayer(comp, null, "B", 0.0);
    a.is3D = b.is3D = true;
    b.parentUid = a.uid;
    chainrig::sim::Stream* position = p.LayerStream(a, AEGP_LayerStream_POSITION);
    chainrig::sim::Keyframe k0, k1;
    k0.time = 0;
    k0.value.n = {0, 0, 0, 0};
    k1.time = 4;
    k1.value.n = {300, 200, -100, 0};
    position->keys = {k0, k1};
    position->expression = "value + [Math.sin(time) * 10, 0, 0]";
    chainrig::sim::Stream* scale = p.LayerStream(b, AEGP_LayerStream_SCALE);
    scale->expression = "var s = thisComp.layer('A').transform.position[0] / 3; [s, s, 100]";
    chainrig::sim::Stream* rotation = p.LayerStream(b, AEGP_LayerStream_ROTATION);
    rotation->expression = "var w = toWorld([1, 0, 0]); radiansToDegrees(Math.atan2(w[1], w[0]))";
    // Kept from one time to the next: what a sweep need not ask again.
    chainrig::sim::Stream* opacity = p.LayerStream(b, AEGP_LayerStream_OPACITY);
    opacity->expression = "thisComp.layer('A').transform.anchorPoint[0] + 5";
    made->streams = {position, scale, rotation, opacity};
    made->comp = &comp;
    made->probe = p.LayerStream(a, AEGP_LayerStream_OPACITY);
    return made;
  }();
  return *rig;
}

void Fail(const std::string& what) {
  std::cerr << what << "\n";
  std::abort();
}

// The same outcome, bit for bit.
bool Same(const chainrig::engine::Outcome& a, const chainrig::engine::Outcome& b) {
  const auto& va = a.value;
  const auto& vb = b.value;
  return a.error == b.error && std::memcmp(va.n.data(), vb.n.data(), sizeof va.n) == 0 &&
         va.mask.closed == vb.mask.closed && va.mask.vertices.size() == vb.mask.vertices.size() &&
         (va.mask.vertices.empty() ||
          std::memcmp(va.mask.vertices.data(), vb.mask.vertices.data(),
                      va.mask.vertices.size() * sizeof va.mask.vertices[0]) == 0);
}

// Every stream's outcome at that time, the probe's last.
std::vector<chainrig::engine::Outcome> All(chainrig::engine::Evaluator& evaluator, Rig& rig,
                                           double time) {
  std::vector<chainrig::engine::Outcome> out;
  for (chainrig::sim::Stream* s : rig.streams) {
    out.push_back(evaluator.Evaluate(*s, time));
  }
  out.push_back(evaluator.Evaluate(*rig.probe, time));
  return out;
}

bool Same(const std::vector<chainrig::engine::Outcome>& a,
          const std::vector<chainrig::engine::Outcome>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) {
      return false;
    }
  }
  return true;
}

// A report's streams, in its order.
std::vector<chainrig::engine::Outcome> Streams(const chainrig::engine::RigReport& report) {
  std::vector<chainrig::engine::Outcome> out;
  for (const chainrig::engine::StreamReport& s : report.streams) {
    out.push_back(*s.outcome);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rig& rig = SmallRig();
  static const std::vector<chainrig::engine::Outcome> expected = [&] {
    rig.probe->expression.reset();
    chainrig::engine::Evaluator evaluator(rig.project, kLimits);
    std::vector<chainrig::engine::Outcome> out;
    for (chainrig::sim::Stream* s : rig.streams) {
      out.push_back(evaluator.Evaluate(*s, 1.5));
    }
    return out;
  }();
  rig.probe->expression = std::string(reinterpret_cast<const char*>(data), size);
  chainrig::engine::Evaluator evaluator(rig.project, kLimits);
  const chainrig::engine::Outcome own = evaluator.Evaluate(*rig.probe, 1.5);
  if (!own.error && !(own.value.n[0] == own.value.n[0])) {
    Fail("a value that is not a number");
  }
  for (std::size_t i = 0; i < rig.streams.size(); ++i) {
    const chainrig::engine::Outcome got = evaluator.Evaluate(*rig.streams[i], 1.5);
    if (got.error != expected[i].error || got.value.n != expected[i].value.n) {
      Fail("stream " + std::to_string(i) + " changed: " + got.error.value_or("no error"));
    }
  }
  using Keep = chainrig::engine::Evaluator::Keep;
  chainrig::engine::Evaluator sweep(rig.project, kLimits, Keep::kWhatCannotVary);
  chainrig::engine::Evaluator reported(rig.project, kLimits, Keep::kWhatCannotVary);
  chainrig::engine::RigReporter reporter(reported, *rig.comp);
  chainrig::engine::RigReporter plain(evaluator, *rig.comp);
  for (const double time : {0.5, 1.5, 1.5000001, 3.0, 1.5, 2.0}) {
    evaluator.Forget();
    const std::vector<chainrig::engine::Outcome> a = All(evaluator, rig, time);
    const std::vector<chainrig::engine::Outcome> swept = All(sweep, rig, time);
    evaluator.Forget();
    const std::vector<chainrig::engine::Outcome> b = All(evaluator, rig, time);
    if (Same(a, b) && !Same(a, swept)) {
      Fail("a sweep differs from evaluating from nothing at " + std::to_string(time));
    }
    sweep.ForgetTimes();
    evaluator.Forget();
    const std::vector<chainrig::engine::Outcome> c = Streams(plain.At(time));
    const std::vector<chainrig::engine::Outcome> next = Streams(reporter.Next(time));
    reported.ForgetTimes();
    evaluator.Forget();
    if (Same(c, Streams(plain.At(time))) && !Same(c, next)) {
      Fail("a reported sweep differs from reporting from nothing at " + std::to_string(time));
    }
  }
  return 0;
}
