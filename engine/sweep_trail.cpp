/*
 * Records the steps and asks of one time in a sweep so that the next can follow them: Begin
 * decides whether it may, and End makes the new record the one to follow.
 */
#include "engine/sweep_trail.h"

#include <cmath>

namespace chainrig::engine {

bool SweepTrail::Begin(double time, bool sameAsks) {
  // What the time before deferred is read from trail_'s steps, which this time replaces.
  evaluator_.Settle();
  time_ = time;
  fromNothing_ = evaluator_.HoldsNoTime();
  const bool follow = followable_ && sameAsks && std::isfinite(time) && fromNothing_ &&
                      evaluator_.FreshWork() == freshAfter_ &&
                      evaluator_.KeptChanges() == changesAfter_;
  // With 5 asks recorded and all 5 kept, the old steps are deferred whole and no trace starts;
  // with 4 kept, this time is traced anew.
  if (follow && keptAsks_ == trail_.asked.size()) {
    followed_ = keptAsks_;
    evaluator_.Defer(trail_.steps.data(), trail_.steps.data() + trail_.steps.size(), time);
    return true;
  }
  changes_ = evaluator_.KeptChanges();
  next_.steps.clear();
  next_.asked.clear();
  following_ = follow;
  followed_ = 0;
  evaluator_.Trace(&next_.steps, time);
  return false;
}

void SweepTrail::End() {
  evaluator_.Trace(nullptr, 0);
  // A change to what is kept between Begin and End bars the next time from following this one.
  followable_ = fromNothing_ && std::isfinite(time_) && evaluator_.KeptChanges() == changes_;
  freshAfter_ = evaluator_.FreshWork();
  changesAfter_ = evaluator_.KeptChanges();
  keptAsks_ = static_cast<std::size_t>(std::count_if(
      next_.asked.begin(), next_.asked.end(), [](const Asked& asked) { return asked.kept; }));
  std::swap(trail_, next_);
}

}  // namespace chainrig::engine
