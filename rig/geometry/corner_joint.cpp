/*
 * Finds the chosen effect among the installed ones, applies it to one segment layer and sets
 * expressions on the corners that meet a neighbour. The left corners get theirs on every segment
 * but the first, the right corners on every segment but the last. One ErrorChain runs through the
 * lookup, the application and the stream work, and its result is what the caller receives.
 */
#include "rig/geometry/corner_joint.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "host/error_chain.h"
#include "host/guards.h"
#include "host/host_text.h"
#include "rig/expression/expression_format.h"
#include "rig/expression/install_expression.h"
#include "rig/geometry/corner_joint_bodies.h"

namespace chainrig {
namespace {

constexpr std::size_t kWantedMatchNameSize = 64;
static_assert(kCornerPinMatchName.size() < kWantedMatchNameSize);
static_assert(kPowerPinMatchName.size() < kWantedMatchNameSize);

// Corner points 1 to 4: upper left, upper right, lower left, lower right.
constexpr PF_ParamIndex kUpperLeft = 1;
constexpr PF_ParamIndex kUpperRight = 2;
constexpr PF_ParamIndex kLowerLeft = 3;
constexpr PF_ParamIndex kLowerRight = 4;
// CC Power Pin's one-dimensional parameter after the corners, which every joint sets to 0.
constexpr PF_ParamIndex kPowerPinResetParam = 5;

using MatchName = std::array<A_char, AEGP_MAX_EFFECT_MATCH_NAME_SIZE>;

// Walks at most the count of installed effects from the null key; nullopt when none matches.
std::optional<AEGP_InstalledEffectKey> FindInstalledEffect(ErrorChain& chain,
                                                           const AEGP_EffectSuite& effects,
                                                           std::string_view wanted) {
  A_long count = 0;
  chain.Call(effects.AEGP_GetNumInstalledEffects, &count);
  AEGP_InstalledEffectKey key = 0;
  // A failed count call ends the loop through chain.Ok(), as does a failure in any later round.
  for (A_long i = 0; i < count && chain.Ok(); ++i) {
    AEGP_InstalledEffectKey next = 0;
    chain.Call(effects.AEGP_GetNextInstalledEffect, key, &next);
    MatchName name{};
    chain.Call(effects.AEGP_GetEffectMatchName, next, name.data());
    // The chain is tested first, so a name buffer that a failed call did not fill is not compared.
    if (chain.Ok() && HostText(name) == wanted) {
      return next;
    }
    // The host's walk goes from key to key, so the next round has to start from the one just
    // examined.
    key = next;
  }
  return std::nullopt;
}

void ResetPowerPinParam(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                        AEGP_EffectRefH effect) {
  StreamRef stream(chain, streams);
  chain.Call(streams.AEGP_GetNewEffectStreamByIndex, pluginId, effect, kPowerPinResetParam,
             stream.Out());
  // A_Time{0, 1} is time zero; the second number is the time scale, a divisor, and so must not be
  // 0.
  ChangeStreamValue(chain, streams, pluginId, stream.Get(), A_Time{0, 1},
                    [](AEGP_StreamVal2& val) { val.one_d.value = 0.0; });
  stream.Release();
}

// Both corners get the same text, each through a stream of its own that is released before the
// next is fetched. If the text is missing, the first corner already fails the chain.
void InstallOnCorners(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                      AEGP_EffectRefH effect, std::array<PF_ParamIndex, 2> corners,
                      const std::optional<std::string>& text) {
  for (const PF_ParamIndex corner : corners) {
    StreamRef stream(chain, streams);
    chain.Call(streams.AEGP_GetNewEffectStreamByIndex, pluginId, effect, corner, stream.Out());
    InstallExpression(chain, streams, pluginId, stream, text);
  }
}

}  // namespace

PF_Err AddCornerJoint(const RigContext& rig, A_long cornerJoint, AEGP_LayerH segmentLayer,
                      A_long segment, A_long numSegs) {
  const AEGP_EffectSuite& effects = rig.suites.effects;
  const AEGP_StreamSuite& streams = rig.suites.streams;
  const AEGP_PluginID pluginId = rig.pluginId;

  const std::string_view wanted =
      cornerJoint == kCornerJointCornerPin ? kCornerPinMatchName : kPowerPinMatchName;

  ErrorChain chain;
  const std::optional<AEGP_InstalledEffectKey> installed =
      FindInstalledEffect(chain, effects, wanted);
  // Empty in two cases that only the chain tells apart: no installed effect matched, which returns
  // success, or a host call failed, which returns its error.
  if (!installed) {
    return chain.Result();
  }

  EffectRef effect(chain, effects);
  chain.Call(effects.AEGP_ApplyEffect, pluginId, segmentLayer, *installed, effect.Out());
  if (cornerJoint == kCornerJointPowerPin) {
    ResetPowerPinParam(chain, streams, pluginId, effect.Get());
  }
  // With numSegs 3, segment 0 gets right corners only, segment 1 gets both pairs and segment 2
  // left corners only. A single segment gets the effect but no corner expressions.
  if (segment > 0) {
    // The prelude carries the match name of the effect applied above, so this text differs between
    // the two popup choices; the text for the right corners takes no prelude.
    const std::optional<std::string> prelude = PreludeCornerPin(wanted);
    InstallOnCorners(chain, streams, pluginId, effect.Get(), {kUpperLeft, kLowerLeft},
                     ComposeWithPrelude(prelude, kPreviousCornerBody));
  }
  // The sum is made in 64 bits, so the largest A_long cannot overflow.
  if (std::int64_t{segment} + 1 < numSegs) {
    InstallOnCorners(chain, streams, pluginId, effect.Get(), {kUpperRight, kLowerRight},
                     ComposeExpression(kNextPlaneBody));
  }
  effect.Release();
  return chain.Result();
}

}  // namespace chainrig
