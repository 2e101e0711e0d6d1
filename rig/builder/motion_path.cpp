/*
 * Turns the Position keyframes of a layer into an accepted, refused or failed result, with at most
 * one warning. LoadMotionPath opens the stream, counts the keys, has ReadPathPoints copy them into
 * plain points, releases the stream and then hands the points to MeasurePath. The error chain
 * separates refused from failed: a failed host call outranks whatever the measuring found, though
 * a warning for it is still written.
 */
#include "rig/builder/motion_path.h"

#include "host/guards.h"
#include "rig/builder/path_measure.h"
#include "rig/builder/path_messages.h"

namespace chainrig {
namespace {

constexpr A_long kMinKeyframes = 2;

// A count the host did not give counts as none.
A_long CountKeyframes(ErrorChain& chain, const AEGP_KeyframeSuite& keyframes,
                      AEGP_StreamRefH position) {
  A_long count = 0;
  chain.Call(keyframes.AEGP_GetStreamNumKFs, position, &count);
  return chain.Ok() && count > 0 ? count : 0;
}

// Writes the warning for a path the checks turned down. Too few points warrant one only when
// every key was read: after a failure the host's code speaks for itself.
void WriteWarning(const HostMessage& message, const PathMeasure& measure, bool readAll) {
  switch (measure.outcome) {
    case PathOutcome::kSegmentTooLong:
      message.Write(kSegmentTooLongMessage.data(), measure.segmentNumber, kMaxPathPixels,
                    measure.current);
      break;
    case PathOutcome::kPathTooLong:
      message.Write(kPathTooLongMessage.data(), kMaxPathPixels, measure.current);
      break;
    case PathOutcome::kNoLength:
      message.Write(kNoLengthMessage.data());
      break;
    case PathOutcome::kTooFewPoints:
      if (readAll) {
        message.Write(kKeyframesMessage.data());
      }
      break;
    case PathOutcome::kAccepted:
      break;
  }
}

}  // namespace

PF_Err ReadPathPoints(const AEGP_StreamSuite& streams, const AEGP_KeyframeSuite& keyframes,
                      AEGP_PluginID pluginId, AEGP_StreamRefH position, PathPoints& path) {
  // A chain of its own lets the first failed code be returned as a plain PF_Err, so LoadMotionPath
  // can run this function through its chain as it does a host call.
  ErrorChain chain;
  const A_long count = CountKeyframes(chain, keyframes, position);
  for (A_long i = 0; i < count && chain.Ok(); ++i) {
    A_Time time{};
    StreamValue value(chain, streams);
    chain.Call(keyframes.AEGP_GetKeyframeTime, position, i, AEGP_LTimeMode_CompTime, &time);
    chain.Call(keyframes.AEGP_GetNewKeyframeValue, pluginId, position, i, value.Out());
    // Time and point are added together or not at all, so times[i] and points[i] stay the same
    // key.
    if (chain.Ok()) {
      const AEGP_ThreeDVal& at = value.Get().val.three_d;
      path.times.push_back(time);
      path.points.push_back(PathPoint{at.x, at.y, at.z});
    }
    value.Release();
  }
  return chain.Result();
}

MotionPath LoadMotionPath(ErrorChain& chain, const HostMessage& message, HostPow pow, HostSqrt sqrt,
                          const AEGP_StreamSuite& streams, const AEGP_KeyframeSuite& keyframes,
                          AEGP_PluginID pluginId, A_long uprezFactor, AEGP_LayerH motionPathLayer) {
  MotionPath result;
  StreamRef position(chain, streams);
  chain.Call(streams.AEGP_GetNewLayerStream, pluginId, motionPathLayer, AEGP_LayerStream_POSITION,
             position.Out());
  // A failed stream or count call lands here too, because the count is then 0; the keyframe
  // warning is written and the outcome becomes kFailed instead of kRefused.
  if (CountKeyframes(chain, keyframes, position.Get()) < kMinKeyframes) {
    message.Write(kKeyframesMessage.data());
    position.Release();
    result.outcome = chain.Ok() ? MotionPathOutcome::kRefused : MotionPathOutcome::kFailed;
    return result;
  }

  chain.Call(ReadPathPoints, streams, keyframes, pluginId, position.Get(), result.path);
  position.Release();

  // Keys read before a failure are still checked, so their warning is not lost.
  const PathMeasure measure = MeasurePath(result.path.points, uprezFactor, pow, sqrt);
  WriteWarning(message, measure, chain.Ok());
  if (!chain.Ok()) {
    result.outcome = MotionPathOutcome::kFailed;
  } else if (measure.outcome != PathOutcome::kAccepted) {
    result.outcome = MotionPathOutcome::kRefused;
  } else {
    result.outcome = MotionPathOutcome::kAccepted;
    // Set for an accepted path only; other outcomes keep 0 even when result.path holds points.
    result.pathLength = measure.pathLength;
  }
  return result;
}

}  // namespace chainrig
