/*
 * Computes expression values and layer-to-world matrices at a given time, and reuses a kept result
 * at another time where its reads would come out the same. Computed and LayerToWorld look in the
 * memo for that time, then try to replay the kept record, and failing that run the script or build
 * the matrix. While a text runs, Read and Map take their default time from the innermost frame and
 * report what they used to the innermost recorder. Id 0 marks a result that varies; any other id
 * names one kept result, which its readers store to check against later.
 */
#include "engine/evaluator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/script.h"

namespace chainrig::engine {
namespace {

// Parent chains longer than this are cycles, whatever the project says.
constexpr int kMaxParentDepth = 100;

// NaN compares unequal even to itself, so a time used as a key, as in Found, would never match.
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

// The running evaluation's frame, on the stack while its text runs; popped however the run ends.
class Evaluator::FrameScope {
 public:
  FrameScope(Evaluator& evaluator, const Frame& frame) : frames_(evaluator.frames_) {
    frames_.push_back(frame);
  }
  ~FrameScope() {
    if (on_) {
      frames_.pop_back();
    }
  }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

  // Pops the frame, and gives the error it holds that its text's own catch could not hide.
  std::optional<std::string> End() {
    // Cleared first so the destructor does not pop again, which would remove the frame of the
    // evaluation waiting on this one.
    on_ = false;
    std::optional<std::string> sticky = std::move(frames_.back().sticky);
    frames_.pop_back();
    return sticky;
  }

 private:
  std::vector<Frame>& frames_;
  bool on_ = true;
};

// The recorder of the evaluation or transform being made, while what cannot vary is kept; popped
// however the making ends.
class Evaluator::RecorderScope {
 public:
  explicit RecorderScope(Evaluator& evaluator)
      : evaluator_(evaluator), on_(evaluator.keep_ == Keep::kWhatCannotVary) {
    if (on_) {
      evaluator_.recorders_.emplace_back();
    }
  }
  ~RecorderScope() {
    if (on_) {
      evaluator_.recorders_.pop_back();
    }
  }
  RecorderScope(const RecorderScope&) = delete;
  RecorderScope& operator=(const RecorderScope&) = delete;

  // What was recorded; the recorder is gone, and what its own waits spent is the outer one's.
  std::optional<Recorder> End() {
    if (!on_) {
      return std::nullopt;
    }
    on_ = false;
    Recorder made = std::move(evaluator_.recorders_.back());
    evaluator_.recorders_.pop_back();
    return made;
  }

 private:
  Evaluator& evaluator_;
  bool on_;
};

// Finds whether an evaluation or transform kept at an earlier time would, now, read what it read
// then and decide every read the same way: the same waits, none of them circular or too deep,
// the same pre-expression reads, within the same step budget and without filling the memo.
// Checked whole before anything changes; then committed, as if it had run.
class Evaluator::Replay {
 public:
  // Borrows the evaluator's scratch vectors and empties them, so only one Replay can be in use at
  // a time.
  explicit Replay(Evaluator& evaluator)
      : ev_(evaluator),
        stack_(evaluator.scratch_.stack),
        values_(evaluator.scratch_.values),
        matrices_(evaluator.scratch_.matrices) {
    stack_.clear();
    values_.clear();
    matrices_.clear();
  }

  // Checks that evaluating the handle at this time would give kept result id, without running its
  // text. A value already memoised or already found needs only an id comparison and charges no
  // steps, as a memo hit in Computed charges none.
  bool Value(int handle, double time, KeptId id) {
    if (id == 0) {
      return false;
    }
    const auto key = std::make_pair(handle, time);
    if (const Memo* memo = ev_.memo_.Find(handle, time)) {
      return memo->id == id;
    }
    if (const Record* found = Found(values_, key)) {
      return found->id == id;
    }
    const Record& record = ev_.kept_[handle];
    // A different id means the result was replaced after the reader recorded it. Nesting counts
    // real and replayed frames together, because at that depth Run gives an error instead of the
    // kept value.
    if (record.id != id || ev_.frames_.size() + stack_.size() >= kMaxNesting) {
      return false;
    }
    const StreamEntry& entry = ev_.index_->Stream(handle);
    // An evaluation that nothing waits on has a budget of its own.
    const bool outermost = ev_.frames_.empty() && stack_.empty();
    const double outer = steps_;
    if (outermost) {
      steps_ = 0;
    }
    // On the stack while its reads are checked, so that Waiting and TransformRunning see the
    // frames a real run would have.
    stack_.push_back({handle, entry.layer->uid, entry.transform});
    // The record holds only the evaluation's own steps; nested Value calls under Reads add those
    // of what it waits on.
    steps_ += record.steps;
    const bool same = Reads(record.reads, time);
    stack_.pop_back();
    // With a limit of 1000, 600 own steps plus 500 in its reads make 1100: a real run would be
    // stopped, so the replay is refused.
    if (!same || (outermost && steps_ > static_cast<double>(ev_.limits_.steps))) {
      return false;
    }
    if (outermost) {
      steps_ = outer;
    }
    // Added after its reads, so a value comes later in values_ than the values it depends on, as
    // Computed memoises them.
    values_.emplace_back(key, &record);
    return true;
  }

  // The counterpart of Value for a layer's transform. It pushes no stack entry and adds no steps
  // of its own, since LayerToWorld opens no frame and runs no text itself.
  bool Matrix(A_long uid, double time, bool pre, KeptId id) {
    if (id == 0) {
      return false;
    }
    const MatrixKey key{uid, time, pre};
    const std::size_t slot = ev_.MatrixSlot(uid, pre);
    if (const MatrixMemo* memo = ev_.matrices_.Find(slot, time)) {
      return memo->id == id;
    }
    if (const MatrixRecord* found = Found(matrices_, key)) {
      return found->id == id;
    }
    const MatrixRecord& record = ev_.keptMatrices_[slot];
    if (record.id != id || !Reads(record.reads, time)) {
      return false;
    }
    matrices_.emplace_back(key, &record);
    return true;
  }

  // Puts what was found in the memo, in the order the evaluations would have, and charges the
  // running evaluation's budget; false, with nothing changed, where running would differ.
  bool Commit() {
    // A real run clears a full memo, so a replay that might not fit is left to one.
    if (ev_.memo_.size() + values_.size() > kMaxMemoised ||
        ev_.matrices_.size() + matrices_.size() > kMaxMemoised) {
      return false;
    }
    if (!ev_.frames_.empty()) {
      // With 300 steps left and 350 to charge, the replay is refused and the real run meets the
      // limit itself.
      const double left = ev_.script_->StepsLeft();
      if (left - steps_ < 0) {
        return false;
      }
      ev_.script_->SetStepsLeft(left - steps_);
      // Counted as child steps, so that the running evaluation's own record does not include them
      // and a later replay does not charge them twice.
      if (!ev_.recorders_.empty()) {
        ev_.recorders_.back().childSteps += steps_;
      }
    }
    for (const auto& [key, record] : values_) {
      ev_.MemoiseKept(static_cast<std::size_t>(key.first), key.second, *record);
      ev_.Traced(key.first, false, key.second, record->id);
    }
    for (const auto& [key, record] : matrices_) {
      const std::size_t slot = ev_.MatrixSlot(key.uid, key.pre);
      ev_.MemoiseKept(slot, key.time, *record);
      ev_.Traced(slot, true, key.time, record->id);
    }
    return true;
  }

 private:
  using Frame = ReplayFrame;

  // What the replay found so far, few as a rule: looked for in turn.
  template <typename Key, typename Record>
  static const Record* Found(const std::vector<std::pair<Key, const Record*>>& found,
                             const Key& key) {
    for (const auto& [k, record] : found) {
      if (k == key) {
        return record;
      }
    }
    return nullptr;
  }

  // Checks the recorded reads in order at the new time. A read at the evaluation's own time moves
  // with it: replayed at 5, it is checked at 5, while one made at a fixed time 1 is still checked
  // at 1.
  bool Reads(const std::vector<KeptRead>& reads, double ownTime) {
    for (const KeptRead& read : reads) {
      if (!read.atOwnTime) {
        ++ev_.fresh_;
      }
      const double t = read.atOwnTime ? ownTime : read.time;
      switch (read.kind) {
        case KeptRead::Kind::kValue: {
          const StreamEntry& entry = ev_.index_->Stream(read.key);
          // Repeats the choices Read makes: a stream being waited on would be a circle, and own
          // must again say whether the layer's running transform forces the pre-expression value.
          // An own read needs no id, since one that varied would have kept the record from being
          // made.
          if (Waiting(read.key) ||
              (entry.transform && TransformRunning(entry.layer->uid)) != read.own ||
              (!read.own && !Value(read.key, t, read.id))) {
            return false;
          }
          break;
        }
        case KeptRead::Kind::kDirect:
          // Recorded by LayerToWorld, which goes to Computed without Read's test for circles, so
          // none is made here either.
          if (!Value(read.key, t, read.id)) {
            return false;
          }
          break;
        case KeptRead::Kind::kMatrix:
          if (TransformRunning(read.key) != read.own || !Matrix(read.key, t, read.own, read.id)) {
            return false;
          }
          break;
      }
    }
    return true;
  }

  bool Waiting(int handle) const {
    return ev_.Waiting(handle) || std::any_of(stack_.begin(), stack_.end(),
                                              [&](const Frame& f) { return f.handle == handle; });
  }

  bool TransformRunning(A_long uid) const {
    return ev_.OwnTransformRunning(uid) ||
           std::any_of(stack_.begin(), stack_.end(),
                       [&](const Frame& f) { return f.transform && f.layerUid == uid; });
  }

  Evaluator& ev_;
  // The evaluations it would wait on, the innermost last; the values and transforms it found, in
  // the order the evaluations would memoise them.
  std::vector<Frame>& stack_;
  // These point into kept_ and keptMatrices_, whose entries must stay unchanged until Commit has
  // used them.
  std::vector<std::pair<ValueKey, const Record*>>& values_;
  std::vector<std::pair<MatrixKey, const MatrixRecord*>>& matrices_;
  double steps_ = 0;  // charged to the evaluation running now
};

// Members are initialised in the order the class declares them, so index_ must come before the
// tables sized from it, and limits_ before script_.
Evaluator::Evaluator(const sim::Project& project, Limits limits, Keep keep)
    : project_(project),
      limits_(limits),
      keep_(keep),
      index_(std::make_unique<ProjectIndex>(project)),
      script_(std::make_unique<Script>(*this, limits_)),
      memo_(index_->Streams().size()),
      matrices_(index_->LayerCount() * 2),
      kept_(index_->Streams().size()),
      keptMatrices_(index_->LayerCount() * 2),
      neverKept_(index_->Streams().size(), false) {}

// Two slots per layer, the odd one for the matrix from pre-expression values: layer number 3 has
// slots 6 and 7. The uid must belong to an indexed layer, as the result of Layer is dereferenced
// unchecked.
std::size_t Evaluator::MatrixSlot(A_long uid, bool pre) const {
  return static_cast<std::size_t>(index_->Layer(uid)->number) * 2 + (pre ? 1 : 0);
}

Evaluator::~Evaluator() = default;

// Drops kept results as well as memoised ones. lastId_ is not reset, so an id handed out before
// cannot match a record made afterwards.
void Evaluator::Forget() {
  ++fresh_;
  ++changes_;
  ForgetTimes();
  kept_.assign(kept_.size(), Record{});
  keptMatrices_.assign(keptMatrices_.size(), MatrixRecord{});
  neverKept_.assign(neverKept_.size(), false);
}

// Empties only what is tied to a time; the kept records stay, so later evaluations can still
// replay them.
void Evaluator::ForgetTimes() {
  deferred_.clear();
  deferredSteps_ = 0;
  memo_.Clear();
  matrices_.Clear();
}

// Starts appending to steps what is memoised from now on, or stops when steps is null. The pointer
// is held, so the vector must outlive the tracing.
void Evaluator::Trace(std::vector<TrailStep>* steps, double time) {
  trace_ = steps;
  traceTime_ = time;
}

void Evaluator::Traced(std::size_t slot, bool matrix, double time, KeptId id) {
  if (trace_ != nullptr) {
    trace_->push_back({static_cast<std::uint32_t>(slot), matrix, time == traceTime_, id});
  }
}

// Queues trail steps to be memoised later at one time. Only pointers are held, so the trail must
// stay in place until Settle or ForgetTimes.
void Evaluator::Defer(const TrailStep* begin, const TrailStep* end, double time) {
  if (begin == end) {
    return;
  }
  // The queue has a single time, so steps waiting for another one are put in the memo first.
  if (!deferred_.empty() && deferredTime_ != time) {
    Settle();
  }
  deferredSteps_ += static_cast<std::size_t>(end - begin);
  deferredTime_ = time;
  // A range starting where the last one ended extends it: steps 0 to 3 followed by 3 to 5 become 0
  // to 5.
  if (!deferred_.empty() && deferred_.back().second == begin) {
    deferred_.back().second = end;
    return;
  }
  deferred_.emplace_back(begin, end);
}

// Memoises the record each slot holds now, without looking at the step's id. Computed and
// LayerToWorld therefore settle before they can replace a kept record.
void Evaluator::Settle() {
  for (const auto& [begin, end] : deferred_) {
    for (const TrailStep* step = begin; step != end; ++step) {
      if (step->matrix) {
        MemoiseKept(step->slot, deferredTime_, keptMatrices_[step->slot]);
      } else {
        MemoiseKept(step->slot, deferredTime_, kept_[step->slot]);
      }
    }
  }
  deferred_.clear();
  deferredSteps_ = 0;
}

void Evaluator::MemoiseKept(std::size_t handle, double time, const Record& record) {
  // Mostly the slot still holds the very same from the time before.
  const bool same = memo_.Restamp(handle, time, [&](const Memo& held) {
    return held.id == record.id && held.outcome == record.outcome;
  });
  if (!same) {
    memo_.Add(handle, time, Memo{record.outcome, record.id});
  }
}

void Evaluator::MemoiseKept(std::size_t slot, double time, const MatrixRecord& record) {
  matrices_.Add(slot, time, MatrixMemo{record.world, record.id});
}

// Counts answers that vary, so a memo hit on such a value adds to varying_ just as computing it
// did.
const Evaluator::Memo& Evaluator::Answered(const Memo& memo) {
  if (memo.id == 0) {
    ++varying_;
  }
  return memo;
}

bool Evaluator::Keeps(const sim::Stream& stream) const {
  const std::optional<int> handle = index_->HandleOf(stream);
  return handle && kept_[*handle].id != 0;
}

// The stream is sampled in the layer's time: at time 5 with an offset of 2 it is read at 3.
sim::Value Evaluator::OwnValue(const StreamEntry& entry, double time) {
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
  return *Shared(handle, time);
}

// A stream without an expression is sampled directly and never enters the memo; it counts as
// varying only if its own value is not constant.
std::shared_ptr<const Outcome> Evaluator::Shared(int handle, double time) {
  RequireFinite(time);
  const StreamEntry& entry = index_->Stream(handle);
  if (!entry.stream->expression) {
    if (!entry.OwnValueConstant()) {
      ++varying_;
    }
    return std::make_shared<const Outcome>(Outcome{OwnValue(entry, time), std::nullopt});
  }
  return Computed(entry, handle, time).outcome;
}

// The result refers to an entry of memo_, so take what is needed from it before anything else is
// evaluated.
const Evaluator::Memo& Evaluator::Computed(const StreamEntry& entry, int handle, double time) {
  // What was deferred puts kept values and transforms alone: what asks for another finds what
  // it would have found.
  if (!deferred_.empty() && kept_[handle].id != 0) {
    Settle();
  }
  if (const Memo* memo = memo_.Find(handle, time)) {
    return Answered(*memo);
  }
  if (const KeptId id = kept_[handle].id; id != 0) {
    Replay replay(*this);
    if (replay.Value(handle, time, id) && replay.Commit()) {
      // Returned without Answered, since a replayed value has a nonzero id and so does not vary.
      return *memo_.Find(handle, time);
    }
  }
  Memo out = Run(entry, handle, time);
  // Queued steps will take room too, so they are put in before the memo's real size is tested.
  if (memo_.size() + deferredSteps_ >= kMaxMemoised) {
    Settle();
  }
  if (memo_.size() >= kMaxMemoised) {
    memo_.Clear();
    ++changes_;
  }
  const KeptId id = out.id;
  memo_.Add(handle, time, std::move(out));
  Traced(handle, false, time, id);
  return Answered(*memo_.Find(handle, time));
}

// Runs the text and builds its outcome, starting from the stream's own value so that a failure
// leaves that value in place. It returns id 0 unless the result can be kept.
Evaluator::Memo Evaluator::Run(const StreamEntry& entry, int handle, double time) {
  ++fresh_;
  auto out = std::make_shared<Outcome>(Outcome{OwnValue(entry, time), std::nullopt});
  if (frames_.size() >= kMaxNesting) {
    // What it would be depends on who waits on it: it varies.
    out->error =
        "expressions wait on one another more than " + std::to_string(kMaxNesting) + " deep";
    return {out, 0};
  }
  const bool outermost = frames_.empty();
  const bool keeping = keep_ == Keep::kWhatCannotVary;
  // An outermost evaluation starts its budget; one waited on draws on the running one's.
  const double before = !keeping    ? 0
                        : outermost ? static_cast<double>(limits_.steps)
                                    : script_->StepsLeft();
  // If the script throws, as when an inner evaluation unwinds, the two scopes pop their entries on
  // the way out.
  FrameScope frame(*this, {handle, time, entry.layer->uid, entry.transform, std::nullopt});
  RecorderScope recording(*this);
  Result<sim::Value> result =
      script_->Run(entry.stream->expression,
                   {time, entry.layer->uid, handle, entry.layer->compId, entry.seen, outermost});
  std::optional<std::string> sticky = frame.End();
  std::optional<Recorder> made = recording.End();
  bool cannotVary = made && !made->varies && !neverKept_[handle];
  if (const Stopped* stopped = result.stopped()) {
    // The whole evaluation stops: only the outermost one reports it, and nothing on the way out
    // is memoised, since the texts it waited on did not fail on their own.
    if (!outermost) {
      throw Unwind{};
    }
    out->error = StopText(stopped->reason, limits_);
    // Holds until Forget: a stream whose evaluation was stopped once is run anew at each new time,
    // even if a later run succeeds.
    neverKept_[handle] = true;
    kept_[handle] = Record{};
    ++changes_;
    cannotVary = false;
  } else if (sticky) {
    // Tested before the script's own result, so a circle is reported even when the text caught the
    // error and returned a value.
    out->error = std::move(sticky);
    cannotVary = false;
  } else if (const ScriptError* error = result.error()) {
    // An ordinary script error leaves cannotVary alone, so a failure that does not vary is kept
    // and replayed like a value.
    out->error = error->message;
  } else {
    // A 2-D layer's z keeps its own value.
    const sim::Value& v = *result.value();
    if (entry.seen == entry.stream->kind) {
      out->value = v;
    } else {
      out->value.n[0] = v.n[0];
      out->value.n[1] = v.n[1];
    }
  }
  if (!made) {
    return {out, 0};
  }
  const double spent = before - script_->StepsLeft();
  // The recorder of this run is already popped, so back() is the one waiting on it. It is charged
  // even when this result varies, because its steps were drawn from the same budget.
  if (!recorders_.empty()) {
    recorders_.back().childSteps += spent;
  }
  if (!cannotVary) {
    return {out, 0};
  }
  // A new id for each kept result makes the records of readers that stored the old one fail their
  // replay, so they run again.
  const KeptId id = ++lastId_;
  // Only its own steps are stored: 600 spent with 250 of them in evaluations it waited on gives
  // 350.
  kept_[handle] = Record{id, out, spent - made->childSteps, std::move(made->reads)};
  ++changes_;
  return {out, id};
}

// Marks only the innermost recorder. The outer ones learn of it through Note, when this result
// reaches them with id 0.
void Evaluator::NoteVaries() {
  if (!recorders_.empty()) {
    recorders_.back().varies = true;
  }
}

// A keyframed value read at the current time changes with the frame; the same value read at a
// fixed time does not.
void Evaluator::NoteOwnValue(const StreamEntry& entry, bool atOwnTime) {
  if (atOwnTime && !entry.OwnValueConstant()) {
    NoteVaries();
  }
}

void Evaluator::Note(const KeptRead& read) {
  if (recorders_.empty()) {
    return;
  }
  Recorder& recorder = recorders_.back();
  recorder.reads.push_back(read);
  // Own-value reads carry id 0 because no evaluation was made, so that alone does not mean they
  // vary.
  const bool ownValue = read.kind == KeptRead::Kind::kValue && read.own;
  if (!ownValue && read.id == 0) {
    recorder.varies = true;
  }
}

// Answers a property read, at the running evaluation's time if none is given. The order of the
// tests matters: a stream reading itself is also waiting, so that case must come before the test
// for circles.
Outcome Evaluator::Read(int handle, std::optional<double> time) {
  const StreamEntry& entry = index_->Stream(handle);
  const double t = time.value_or(CurrentTime());
  RequireFinite(t);
  const bool atOwnTime = !time.has_value();
  if (!frames_.empty() && frames_.back().handle == handle) {
    NoteOwnValue(entry, atOwnTime);
    return {OwnValue(entry, t), std::nullopt};
  }
  if (Waiting(handle)) {
    std::string message =
        "circular reference: " + Where(project_, entry) + " waits on the expression that reads it";
    // With A waiting on B and B reading A, the error goes on B's frame, where Run finds it even if
    // the text caught it.
    if (!frames_.empty()) {
      frames_.back().sticky = message;
    }
    // Which property closes a circle depends on where it was entered.
    NoteVaries();
    return {OwnValue(entry, t), std::move(message)};
  }
  if (entry.transform && OwnTransformRunning(entry.layer->uid)) {
    // Only with an expression does it matter that the transform was running; without one the own
    // value is read either way.
    if (entry.stream->expression) {
      Note({KeptRead::Kind::kValue, true, atOwnTime, handle, t, 0});
    }
    NoteOwnValue(entry, atOwnTime);
    return {OwnValue(entry, t), std::nullopt};
  }
  if (!entry.stream->expression) {
    NoteOwnValue(entry, atOwnTime);
    return {OwnValue(entry, t), std::nullopt};
  }
  // A failing expression leaves its own value for the readers; its error is its own.
  const Memo& memo = Computed(entry, handle, t);
  Note({KeptRead::Kind::kValue, false, atOwnTime, handle, t, memo.id});
  return {memo.outcome->value, std::nullopt};
}

bool Evaluator::Waiting(int handle) const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [&](const Frame& f) { return f.handle == handle; });
}

bool Evaluator::OwnTransformRunning(A_long layerUid) const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [&](const Frame& f) { return f.transform && f.layerUid == layerUid; });
}

double Evaluator::CurrentTime() const {
  return frames_.empty() ? 0.0 : frames_.back().time;
}

Mat4 Evaluator::WorldMatrix(const sim::Layer& layer, double time) {
  return LayerToWorld(layer, time, 0).world;
}

// Builds the layer's matrix and multiplies it by its parents'. While one of the layer's own
// transform expressions runs, pre selects the values before expressions, so that expression does
// not wait on itself.
Evaluator::MatrixMemo Evaluator::LayerToWorld(const sim::Layer& layer, double time, int depth) {
  const bool pre = OwnTransformRunning(layer.uid);
  const std::size_t slot = MatrixSlot(layer.uid, pre);
  if (!deferred_.empty() && keptMatrices_[slot].id != 0) {
    Settle();
  }
  if (const MatrixMemo* memo = matrices_.Find(slot, time)) {
    if (memo->id == 0) {
      ++varying_;
    }
    return *memo;
  }
  if (const KeptId id = keptMatrices_[slot].id; id != 0) {
    Replay replay(*this);
    if (replay.Matrix(layer.uid, time, pre, id) && replay.Commit()) {
      return *matrices_.Find(slot, time);
    }
  }
  ++fresh_;
  RecorderScope recording(*this);
  const LayerEntry* entry = index_->Layer(layer.uid);
  auto read = [&](AEGP_LayerStream which) {
    const int handle = entry->StreamHandle(which);
    const StreamEntry& stream = index_->Stream(handle);
    // No read is noted for a pre-expression value, as the slot already says which kind of matrix
    // it is.
    if (pre || !stream.stream->expression) {
      NoteOwnValue(stream, true);
      return OwnValue(stream, time);
    }
    const Memo& memo = Computed(stream, handle, time);
    Note({KeptRead::Kind::kDirect, false, true, handle, time, memo.id});
    return memo.outcome->value;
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
  const sim::Layer* parent = project_.FindLayer(layer.parentUid);
  if (parent != nullptr && depth >= kMaxParentDepth) {
    // A cycle cut where it was entered: what it gives depends on who asked first.
    NoteVaries();
  }
  // Depths 0 to 99 climb to the parent; at depth 100 the chain is cut and the layer's own matrix
  // is used alone.
  if (parent != nullptr && depth < kMaxParentDepth) {
    // Taken by value, since later calls can clear matrices_.
    const MatrixMemo up = LayerToWorld(*parent, time, depth + 1);
    Note({KeptRead::Kind::kMatrix, OwnTransformRunning(parent->uid), true, parent->uid, time,
          up.id});
    world = up.world * world;
  }
  std::optional<Recorder> made = recording.End();
  KeptId id = 0;
  if (made) {
    // A transform has no budget of its own, so what its expressions spent passes on to the
    // evaluation that asked for it.
    if (!recorders_.empty()) {
      recorders_.back().childSteps += made->childSteps;
    }
    if (!made->varies) {
      id = ++lastId_;
      keptMatrices_[slot] = MatrixRecord{id, world, std::move(made->reads)};
      ++changes_;
    }
  }
  if (matrices_.size() + deferredSteps_ >= kMaxMemoised) {
    Settle();
  }
  if (matrices_.size() >= kMaxMemoised) {
    matrices_.Clear();
    ++changes_;
  }
  matrices_.Add(slot, time, MatrixMemo{world, id});
  Traced(slot, true, time, id);
  if (id == 0) {
    ++varying_;
  }
  return {world, id};
}

// Converts a point or vector between layer and world space. The matrix is noted here as a read of
// the running evaluation, separately from the reads LayerToWorld records for the matrix itself.
Vec3 Evaluator::Map(const sim::Layer& layer, Mode mode, const Vec3& p, std::optional<double> time) {
  const double t = time.value_or(CurrentTime());
  RequireFinite(t);
  const MatrixMemo found = LayerToWorld(layer, t, 0);
  Note({KeptRead::Kind::kMatrix, OwnTransformRunning(layer.uid), !time.has_value(), layer.uid, t,
        found.id});
  const Mat4& world = found.world;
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
  // Reached only for a mode that no case above handles; the input comes back unchanged.
  return p;
}

}  // namespace chainrig::engine
