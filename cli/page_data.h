// What the 3-D page holds of a rig: the composition, the camera preview uses, each segment's and
// point's name, every segment's world corners and shown fraction and every point's position over
// the evaluated times, and the expressions that failed. Gathered one time's report after the
// other, so only the numbers the page needs are kept of each, and of those only where they change.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/rig_view.h"
#include "engine/rig_report.h"
#include "host/pf_types.h"
#include "sim/model/project.h"

namespace chainrig::cli {

// A time's numbers in the page's tracks, as the viewer reads them: a segment's four corners in the
// report's order, x, y and z of each; a point's position, x, y and z.
inline constexpr std::size_t kAxes = 3;
inline constexpr std::size_t kSegmentCorners = 4;
inline constexpr std::size_t kCornerNumbers = kSegmentCorners * kAxes;

struct PageSegment {
  std::string name;
  int layerIndex = 0;  // 1-based, as eval names it
  Rgba color;
};

struct PagePoint {
  std::string name;
  int layerIndex = 0;
  bool startsPath = false;  // the first point of a rig's path
};

// A stream whose expression failed at some time.
struct PageStream {
  std::string comp;
  int layerIndex = 0;
  std::string layer;
  std::string stream;
  std::optional<std::size_t> segment;  // the segment whose layer carries it
};

// A stream failing with one message over consecutive times, `from` to `to` (indices of times).
struct FailureRun {
  std::size_t stream = 0, message = 0, from = 0, to = 0;
};

// The motion path layer as the page marks it: its Position keys and the controls the joint check
// reads.
struct PagePath {
  std::vector<double> keyTimes;  // composition time
  std::optional<double> width;
  bool closed = false;
  // The Color Theme's item: its text where the controls' definitions are known (a scene's
  // session), else its number (a dump holds only the number).
  std::optional<std::string> theme;
};

// One thing the page draws over the times, `width` numbers a time, kept only over the times where
// it changes: from the time index `from()`, one set for each of `count()` times; before, the first
// set stands, after, the last. On a rig most things stand still and a reveal moves each segment's
// shown fraction over a few times only. Numbers compare by their bits, as the page holds them, so
// the page shows exactly what one set per time would.
class HeldTrack {
 public:
  explicit HeldTrack(std::size_t width) : width_(width) {}

  // The numbers at the next time, times in order.
  void Add(std::span<const float> numbers);

  // A track that never changes is held from the first time, whichever time it was last seen at.
  std::size_t from() const { return count() == 1 ? 0 : from_; }
  std::size_t count() const { return values_.size() / width_; }
  const std::vector<float>& values() const { return values_; }

 private:
  std::size_t width_;
  std::size_t times_ = 0;
  std::size_t from_ = 0;
  std::vector<float> values_;
  // Times since the last change that hold the last set again: stored only if it changes again.
  std::size_t repeats_ = 0;
};

class PageData {
 public:
  // `controls`: the controls as the effect registered them, where a session ran.
  PageData(const sim::Project& project, const sim::Item& comp,
           const std::vector<PF_ParamDef>* controls);

  // Adds one time's report, times in order; the first fixes the segments and points.
  void Add(const engine::RigReport& report);

  const sim::Item& comp() const { return *comp_; }
  Camera camera() const;
  const PagePath& path() const { return path_; }
  const std::vector<double>& times() const { return times_; }
  const std::vector<PageSegment>& segments() const { return segments_; }
  const std::vector<PagePoint>& points() const { return points_; }
  const std::vector<PageStream>& streams() const { return streams_; }
  const std::vector<std::string>& messages() const { return messages_; }
  const std::vector<FailureRun>& failures() const { return runs_; }
  std::size_t failureCount() const { return failureCount_; }
  // Per segment its corners (kCornerNumbers a time) and its shown fraction; per point its
  // position (kAxes a time). Single precision: what the page draws with.
  const std::vector<HeldTrack>& cornerTracks() const { return corners_; }
  const std::vector<HeldTrack>& shownTracks() const { return shown_; }
  const std::vector<HeldTrack>& pointTracks() const { return positions_; }

 private:
  const sim::Project* project_;
  const sim::Item* comp_;
  PagePath path_;
  std::vector<double> times_;
  std::vector<PageSegment> segments_;
  std::vector<PagePoint> points_;
  std::vector<PageStream> streams_;
  std::map<std::size_t, std::size_t> streamIds_;  // the report's stream index -> streams_
  std::vector<std::string> messages_;
  std::map<std::string, std::size_t> messageIds_;
  std::vector<FailureRun> runs_;
  std::map<std::size_t, std::size_t> lastRun_;  // streams_ index -> runs_
  std::size_t failureCount_ = 0;
  std::vector<HeldTrack> corners_;
  std::vector<HeldTrack> shown_;
  std::vector<HeldTrack> positions_;
};

}  // namespace chainrig::cli
