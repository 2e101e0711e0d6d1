/*
 * Evaluates streams by running their expressions, with a stack of frames that records which
 * evaluation waits on which. Evaluate answers from a memo or calls Run, which pushes a frame and
 * hands the text to the script; the script's reads come back through Read and Map and may start
 * nested evaluations. The frames decide whether a read gets the stream's own value, a circular
 * reference error or a nested result. World matrices are built from the same stream values and
 * memoised apart.
 */
#include "engine/evaluator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "engine/script.h"

namespace chainrig::engine {
namespace {

// Parent chains longer than this are cycles, whatever the project says.
constexpr int kMaxParentDepth = 100;

// Also protects the memo maps: NaN compares neither less nor greater than any time, which would
// break the ordering of their keys.
void RequireFinite(double time) {
  if (!std::isfinite(time)) {
    throw std::invalid_argument("the time must be a finite number, not " + std::to_string(time));
  }
}

Vec3 Triple(const sim::Value& v) {
  return {v.n[0], v.n[1], v.n[2]};
}

std::string Where(const sim::Project& project, const StreamEntry& entry) {
  return "layer \"" + entry.layer->name + "\" of \"" + project.CompOf(*entry.layer).name + "\", " +
         entry.name;
}

}  // namespace

// index_ is ready when the script receives this evaluator, but the frames and memos are
// constructed after script_, so Script's constructor must not evaluate anything.
Evaluator::Evaluator(const sim::Project& project, Limits limits)
    : project_(project),
      limits_(limits),
      index_(std::make_unique<ProjectIndex>(project)),
      script_(std::make_unique<Script>(*this, limits_)) {}

// Defined here because unique_ptr needs the complete Script to destroy it, and the header only
// declares it.
Evaluator::~Evaluator() = default;

void Evaluator::Forget() {
  memo_.clear();
  matrices_.clear();
  script_->ForgetTexts();
}

sim::Value Evaluator::OwnValue(const StreamEntry& entry, double time) {
  // Streams keep layer time: with an offset of 2, composition time 5 reads the stream at 3.
  return entry.stream->ValueAt(time - entry.layer->offset);
}

Outcome Evaluator::Evaluate(const sim::Stream& stream, double time) {
  const std::optional<int> handle = index_->HandleOf(stream);
  if (!handle) {
    throw std::invalid_argument("the stream " + stream.name + " belongs to no layer");
  }
  return Evaluate(*handle, time);
}

Outcome Evaluator::Evaluate(int handle, double time) {
  RequireFinite(time);
  const StreamEntry& entry = index_->Stream(handle);
  // Nothing to run, so the value is neither looked up nor memoised.
  if (!entry.stream->expression) {
    return {OwnValue(entry, time), std::nullopt};
  }
  const auto key = std::make_pair(handle, time);
  if (auto it = memo_.find(key); it != memo_.end()) {
    return it->second;
  }
  Outcome out = Run(entry, handle, time);
  // Nested evaluations may have added to the memo or cleared it during Run, so the iterator from
  // the lookup above is not used again.
  if (memo_.size() >= kMaxMemoised) {
    memo_.clear();
  }
  memo_.emplace(key, out);
  return out;
}

// Starts from the stream's own value, which only a successful result overwrites, so each error
// path returns that value beside its message.
Outcome Evaluator::Run(const StreamEntry& entry, int handle, double time) {
  Outcome out{OwnValue(entry, time), std::nullopt};
  if (frames_.size() >= kMaxNesting) {
    out.error =
        "expressions wait on one another more than " + std::to_string(kMaxNesting) + " deep";
    return out;
  }
  // Taken before the push, after which the stack is never empty.
  const bool outermost = frames_.empty();
  frames_.push_back({handle, time, entry.layer->uid, entry.transform, std::nullopt});
  RunResult result;
  try {
    result = script_->Run(*entry.stream->expression, {time, entry.layer->uid, handle,
                                                      entry.layer->compId, entry.seen, outermost});
  } catch (...) {
    // A frame left behind would make later reads of this stream look circular.
    frames_.pop_back();
    throw;
  }
  // Moved out first, since the pop destroys the frame that holds it.
  std::optional<std::string> sticky = std::move(frames_.back().sticky);
  frames_.pop_back();
  if (std::holds_alternative<Stopped>(result)) {
    // The whole evaluation stops: only the outermost one reports it, and nothing on the way out
    // is memoised, since the texts it waited on did not fail on their own.
    if (!outermost) {
      throw Stopping{};
    }
    out.error = StopText(std::get<Stopped>(result).reason, limits_);
  } else if (sticky) {
    // Outranks the result: a text that catches its circular reference error and returns a number
    // still fails.
    out.error = std::move(sticky);
  } else if (const auto* error = std::get_if<std::string>(&result)) {
    out.error = *error;
  } else {
    // A 2-D layer's z keeps its own value.
    const sim::Value& v = std::get<sim::Value>(result);
    if (entry.seen == entry.stream->kind) {
      out.value = v;
    } else {
      // An own value of 10, 20, 5 and a result of 30, 40 give 30, 40, 5.
      out.value.n[0] = v.n[0];
      out.value.n[1] = v.n[1];
    }
  }
  return out;
}

Outcome Evaluator::Read(int handle, std::optional<double> time) {
  const StreamEntry& entry = index_->Stream(handle);
  const double t = time.value_or(CurrentTime());
  RequireFinite(t);
  // A text reading its own property gets the value before expressions, even at another time, so it
  // cannot recurse into itself.
  if (!frames_.empty() && frames_.back().handle == handle) {
    return {OwnValue(entry, t), std::nullopt};
  }
  // The innermost frame was handled above, so a match lies further out: A waits on B, and B now
  // reads A. The error is kept on B's frame.
  const bool waiting = std::any_of(frames_.begin(), frames_.end(),
                                   [&](const Frame& f) { return f.handle == handle; });
  if (waiting) {
    std::string message =
        "circular reference: " + Where(project_, entry) + " waits on the expression that reads it";
    if (!frames_.empty()) {
      frames_.back().sticky = message;
    }
    return {OwnValue(entry, t), std::move(message)};
  }
  if (entry.transform && OwnTransformRunning(entry.layer->uid)) {
    return {OwnValue(entry, t), std::nullopt};
  }
  // A failing expression leaves its own value for the readers; its error is its own.
  return {Evaluate(handle, t).value, std::nullopt};
}

// Looks at all waiting frames, not just the innermost, so the answer holds while the layer's
// transform waits on another layer's expression.
bool Evaluator::OwnTransformRunning(A_long layerUid) const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [&](const Frame& f) { return f.transform && f.layerUid == layerUid; });
}

double Evaluator::CurrentTime() const {
  return frames_.empty() ? 0.0 : frames_.back().time;
}

Mat4 Evaluator::WorldMatrix(const sim::Layer& layer, double time) {
  return LayerToWorld(layer, time, 0);
}

Mat4 Evaluator::LayerToWorld(const sim::Layer& layer, double time, int depth) {
  // Part of the key, because one layer at one time has two matrices: one from its own values and
  // one from its expressions' results.
  const bool pre = OwnTransformRunning(layer.uid);
  const MatrixKey key{layer.uid, time, pre};
  if (auto it = matrices_.find(key); it != matrices_.end()) {
    return it->second;
  }
  const LayerEntry* entry = index_->Layer(layer.uid);
  auto read = [&](AEGP_LayerStream which) {
    const int handle = entry->StreamHandle(which);
    return pre ? OwnValue(index_->Stream(handle), time) : Evaluate(handle, time).value;
  };
  TransformValues v;
  v.anchorPoint = Triple(read(AEGP_LayerStream_ANCHORPOINT));
  v.position = Triple(read(AEGP_LayerStream_POSITION));
  v.scale = Triple(read(AEGP_LayerStream_SCALE));
  v.orientation = Triple(read(AEGP_LayerStream_ORIENTATION));
  v.rotationX = read(AEGP_LayerStream_ROTATE_X).n[0];
  v.rotationY = read(AEGP_LayerStream_ROTATE_Y).n[0];
  v.rotationZ = read(AEGP_LayerStream_ROTATION).n[0];
  v.is3D = layer.is3D;
  Mat4 world = LayerMatrix(v);
  // An unknown parent ends the chain at world space. The parent's matrix goes on the left, so a
  // point passes through the layer's own transform first.
  if (const sim::Layer* parent = project_.FindLayer(layer.parentUid);
      parent != nullptr && depth < kMaxParentDepth) {
    world = LayerToWorld(*parent, time, depth + 1) * world;
  }
  if (matrices_.size() >= kMaxMemoised) {
    matrices_.clear();
  }
  matrices_.emplace(key, world);
  return world;
}

Vec3 Evaluator::Map(const sim::Layer& layer, Mode mode, const Vec3& p, std::optional<double> time) {
  const double t = time.value_or(CurrentTime());
  RequireFinite(t);
  const Mat4 world = WorldMatrix(layer, t);
  switch (mode) {
    case Mode::kToWorld:
      return world.Point(p);
    case Mode::kFromWorld:
      return world.Inverse().Point(p);
    case Mode::kToWorldVec:
      return world.Vector(p);
    case Mode::kFromWorldVec:
      return world.Inverse().Vector(p);
  }
  // Each Mode returns above; this is reached only by a value outside the enum.
  return p;
}

}  // namespace chainrig::engine
