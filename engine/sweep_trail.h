// How a sweep follows the time before (variance.h): every ask a time makes of the evaluator, in
// its order, with what the ask put in the memo, so that the next time, asking the same in the same
// order, keeps the answer of each ask that ran nothing and found only kept values, while every
// ask before it did as at the time before.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/evaluator.h"

namespace chainrig::engine {

class SweepTrail {
 public:
  // The evaluator must outlive the trail.
  explicit SweepTrail(Evaluator& evaluator) : evaluator_(evaluator) {}
  // What was deferred is held in the trail: it is put first.
  ~SweepTrail() { evaluator_.Settle(); }
  SweepTrail(const SweepTrail&) = delete;
  SweepTrail& operator=(const SweepTrail&) = delete;

  // Starts a time, after the evaluator's ForgetTimes(). `sameAsks`: whether the asks will be the
  // same as at the time before, in the same order, each at the time itself. True where every ask
  // keeps its answer: nothing is to be asked, and the time is done.
  bool Begin(double time, bool sameAsks);
  // One ask: `make` asks the evaluator and writes its answer where the caller keeps it, unless the
  // ask follows the time before, whose answer is the one kept there.
  template <typename Make>
  void Ask(const Make& make);
  void End();

  // Of the last time's asks, how many it made, and how many kept the answer of the time before.
  std::size_t Asks() const { return trail_.asked.size(); }
  std::size_t Followed() const { return followed_; }

 private:
  // One ask, in its order: whether it ran nothing and was answered only with what was kept, and
  // its steps in the trail.
  struct Asked {
    bool kept = false;
    std::size_t from = 0, to = 0;
  };
  struct Trail {
    std::vector<Evaluator::TrailStep> steps;
    std::vector<Asked> asked;
  };

  Evaluator& evaluator_;
  Trail trail_;  // of the time before
  Trail next_;   // being made
  double time_ = 0;
  bool following_ = false;                           // the asks so far did as at the time before
  bool followable_ = false;                          // the next time can follow this one
  bool fromNothing_ = false;                         // the time began with nothing held
  std::size_t keptAsks_ = 0;                         // of trail_'s
  std::size_t followed_ = 0;                         // by the last time
  std::uint64_t changes_ = 0;                        // the evaluator's at the start of the time
  std::uint64_t freshAfter_ = 0, changesAfter_ = 0;  // the evaluator's after the time before
};

template <typename Make>
void SweepTrail::Ask(const Make& make) {
  const std::size_t k = next_.asked.size();
  const std::size_t from = next_.steps.size();
  if (following_ && trail_.asked[k].kept) {
    // Its answer stands, and what it put is put once something could read it.
    const Asked& old = trail_.asked[k];
    next_.steps.insert(next_.steps.end(), trail_.steps.begin() + old.from,
                       trail_.steps.begin() + old.to);
    evaluator_.Defer(trail_.steps.data() + old.from, trail_.steps.data() + old.to, time_);
    next_.asked.push_back({true, from, next_.steps.size()});
    ++followed_;
    return;
  }
  const std::uint64_t fresh = evaluator_.FreshWork();
  const std::uint64_t varying = evaluator_.VaryingAnswers();
  const std::uint64_t changes = evaluator_.KeptChanges();
  make();
  next_.asked.push_back({evaluator_.FreshWork() == fresh &&
                             evaluator_.VaryingAnswers() == varying &&
                             evaluator_.KeptChanges() == changes,
                         from, next_.steps.size()});
  if (following_) {
    // Where it put other than at the time before, or changed what is kept, what follows may
    // differ: it is asked.
    const Asked& old = trail_.asked[k];
    following_ = evaluator_.KeptChanges() == changes &&
                 std::equal(trail_.steps.begin() + old.from, trail_.steps.begin() + old.to,
                            next_.steps.begin() + from, next_.steps.end());
  }
}

}  // namespace chainrig::engine
