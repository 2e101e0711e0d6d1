#include "rig/layers/reveal_animation.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "host/error_chain.h"
#include "host/guards.h"
#include "host/host_text.h"
#include "rig/expression/expression_format.h"
#include "rig/expression/install_expression.h"
#include "rig/layers/reveal_body.h"

namespace chainrig {
namespace {

constexpr A_long kMaskVertexCount = 4;

// The rig's suites with the two mask suites, which a rig with a reveal always holds.
struct RevealSuites {
  const RigSuites& rig;
  const AEGP_LayerMaskSuite& masks;
  const AEGP_MaskOutlineSuite& outlines;
};

struct VertexPosition {
  double x, y;
};
using MaskShape = std::array<VertexPosition, kMaskVertexCount>;

// Key 1 is a sliver of no width on the solid's left edge, key 2 the whole solid.
MaskShape HiddenShape(double height) {
  return {{{0, 0}, {0, 0}, {0, height}, {0, height}}};
}
MaskShape ShownShape(double width, double height) {
  return {{{0, 0}, {width, 0}, {width, height}, {0, height}}};
}

// Inserts a key at `time` and stores `shape` as its value; the key's value is read first so the
// host's vertex tangents stay as they are. Vertices are added only to the first key: the second
// one's value already holds them.
void KeyMaskShape(ErrorChain& chain, const RevealSuites& suites, AEGP_PluginID pluginId,
                  AEGP_StreamRefH maskPath, const A_Time& time, bool addVertices,
                  const MaskShape& shape) {
  AEGP_KeyframeIndex key = 0;
  chain.Call(suites.rig.keyframes.AEGP_InsertKeyframe, maskPath, AEGP_LTimeMode_CompTime, &time,
             &key);
  StreamValue value(chain, suites.rig.streams);
  chain.Call(suites.rig.streams.AEGP_GetNewStreamValue, pluginId, maskPath, AEGP_LTimeMode_CompTime,
             &time, A_Boolean{1}, value.Out());
  const AEGP_MaskOutlineValH outline = value.Get().val.mask;
  if (addVertices) {
    for (A_long position = 0; position < kMaskVertexCount; ++position) {
      chain.Call(suites.outlines.AEGP_CreateVertex, outline, position);
    }
  }
  for (A_long position = 0; position < kMaskVertexCount; ++position) {
    AEGP_MaskVertex vertex{};
    chain.Call(suites.outlines.AEGP_GetMaskOutlineVertexInfo, outline, position, &vertex);
    vertex.x = shape[position].x;
    vertex.y = shape[position].y;
    chain.Call(suites.outlines.AEGP_SetMaskOutlineVertexInfo, outline, position, &vertex);
  }
  chain.Call(suites.rig.keyframes.AEGP_SetKeyframeValue, maskPath, key, value.Out());
  value.Release();
}

// Sets the text and keeps the stream: the keys are re-timed on it afterwards. A name the host
// may have cut gets no text at all, like one too long for the buffers.
void SetRevealExpression(ErrorChain& chain, const RevealSuites& suites, AEGP_PluginID pluginId,
                         AEGP_StreamRefH maskPath, const std::optional<std::string>& compName,
                         std::string_view motionPathLayerName, A_long startKeyIndex) {
  SetExpressionText(
      chain, suites.rig.streams, pluginId, maskPath,
      compName ? ComposeRevealText(*compName, motionPathLayerName, startKeyIndex) : std::nullopt);
}

void EaseAllKeys(ErrorChain& chain, const RevealSuites& suites, AEGP_StreamRefH maskPath) {
  A_long count = 0;
  chain.Call(suites.rig.keyframes.AEGP_GetStreamNumKFs, maskPath, &count);
  for (A_long key = 0; key < count && chain.Ok(); ++key) {
    chain.Call(suites.rig.keyframes.AEGP_SetKeyframeInterpolation, maskPath, key,
               AEGP_KeyInterp_BEZIER, AEGP_KeyInterp_BEZIER);
  }
}

}  // namespace

std::optional<std::string> ReadRigCompName(ErrorChain& chain, const AEGP_CompSuite& comps,
                                           const AEGP_ItemSuite& items, AEGP_CompH rigComp) {
  AEGP_ItemH item = nullptr;
  std::array<A_char, AEGP_MAX_ITEM_NAME_SIZE> name{};
  chain.Call(comps.AEGP_GetItemFromComp, rigComp, &item);
  chain.Call(items.AEGP_GetItemName, item, name.data());
  const std::string_view read = HostText(name);
  if (read.size() + 1 >= name.size()) {
    return std::nullopt;  // the buffer is full: the host may have cut the name
  }
  return std::string(read);
}

std::optional<std::string> ComposeRevealText(std::string_view compName,
                                             std::string_view motionPathLayerName,
                                             A_long startKeyIndex) {
  const std::optional<std::string> prelude =
      PreludeReveal(startKeyIndex, compName, motionPathLayerName, kLastSegRevealDur);
  return ComposeWithPrelude(prelude, kRevealBody);
}

PF_Err AddRevealAnimation(const RigBuild& build, A_long segment, AEGP_LayerH solid,
                          A_long solidWidth, A_long solidHeight) {
  const PathPoints& path = build.path;
  if (segment < 0 || std::int64_t{segment} + 1 >= static_cast<std::int64_t>(path.times.size())) {
    return PF_Err_INVALID_INDEX;
  }
  const RigSuites& rigSuites = build.rig.suites;
  const AEGP_PluginID pluginId = build.rig.pluginId;
  if (rigSuites.masks == nullptr || rigSuites.outlines == nullptr) {
    return PF_Err_BAD_CALLBACK_PARAM;  // acquired with the others only for a rig with a reveal
  }
  const RevealSuites suites{rigSuites, *rigSuites.masks, *rigSuites.outlines};
  const A_Time& startTime = path.times[segment];
  const A_Time& endTime = path.times[segment + 1];
  const double width = solidWidth;
  const double height = solidHeight;

  ErrorChain chain;
  MaskRef mask(chain, suites.masks);
  A_long maskIndex = 0;
  chain.Call(suites.masks.AEGP_CreateNewMask, solid, mask.Out(), &maskIndex);
  if (!mask) {
    return chain.Result();
  }
  StreamRef maskPath(chain, suites.rig.streams);
  chain.Call(suites.rig.streams.AEGP_GetNewMaskStream, pluginId, mask.Get(),
             AEGP_MaskStream_OUTLINE, maskPath.Out());
  chain.Call(suites.masks.AEGP_SetMaskIsRotoBezier, mask.Get(), A_Boolean{0});
  KeyMaskShape(chain, suites, pluginId, maskPath.Get(), startTime, true, HiddenShape(height));
  KeyMaskShape(chain, suites, pluginId, maskPath.Get(), endTime, false, ShownShape(width, height));
  const std::optional<std::string> compName =
      ReadRigCompName(chain, suites.rig.comps, suites.rig.items, build.targets.rigComp);
  SetRevealExpression(chain, suites, pluginId, maskPath.Get(), compName, build.motionPathLayerName,
                      build.startKeyIndex);
  if (build.settings.revealAnimation == kRevealEase) {
    EaseAllKeys(chain, suites, maskPath.Get());
  }
  if (build.settings.motionBlur != 0) {
    chain.Call(suites.rig.layers.AEGP_SetLayerFlag, solid, AEGP_LayerFlag_MOTION_BLUR,
               A_Boolean{1});
  }
  maskPath.Release();
  mask.Release();
  return chain.Result();
}

}  // namespace chainrig
