#include "rig/layers/reveal_animation.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "rig/layers/expression/expression_format.h"
#include "rig/layers/expression/install_expression.h"
#include "rig/layers/reveal_body.h"

namespace chainrig {
namespace {

constexpr A_long kMaskVertexCount = 4;

struct RevealSuites {
  const AEGP_StreamSuite& streams;
  const AEGP_KeyframeSuite& keyframes;
  const AEGP_LayerSuite& layers;
  const AEGP_CompSuite& comps;
  const AEGP_ItemSuite& items;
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
  chain.Call(suites.keyframes.AEGP_InsertKeyframe, maskPath, AEGP_LTimeMode_CompTime, &time, &key);
  StreamValue value(chain, suites.streams);
  chain.Call(suites.streams.AEGP_GetNewStreamValue, pluginId, maskPath, AEGP_LTimeMode_CompTime,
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
  chain.Call(suites.keyframes.AEGP_SetKeyframeValue, maskPath, key, value.Out());
  value.Release();
}

std::string ReadCompName(ErrorChain& chain, const RevealSuites& suites, AEGP_CompH comp) {
  AEGP_ItemH item = nullptr;
  std::array<A_char, AEGP_MAX_ITEM_NAME_SIZE> name{};
  chain.Call(suites.comps.AEGP_GetItemFromComp, comp, &item);
  chain.Call(suites.items.AEGP_GetItemName, item, name.data());
  return {name.data(), strnlen(name.data(), name.size())};
}

// Sets the text and keeps the stream: the keys are re-timed on it afterwards.
void SetRevealExpression(ErrorChain& chain, const RevealSuites& suites, AEGP_PluginID pluginId,
                         AEGP_StreamRefH maskPath, std::string_view compName,
                         std::string_view motionPathLayerName, A_long startKeyIndex) {
  const std::optional<std::string> prelude =
      PreludeReveal(startKeyIndex, compName, motionPathLayerName, kLastSegRevealDur);
  SetExpressionText(chain, suites.streams, pluginId, maskPath,
                    prelude ? ComposeExpression(*prelude, kRevealBody) : std::nullopt);
}

void EaseAllKeys(ErrorChain& chain, const RevealSuites& suites, AEGP_StreamRefH maskPath) {
  A_long count = 0;
  chain.Call(suites.keyframes.AEGP_GetStreamNumKFs, maskPath, &count);
  for (A_long key = 0; key < count && chain.Ok(); ++key) {
    chain.Call(suites.keyframes.AEGP_SetKeyframeInterpolation, maskPath, key, AEGP_KeyInterp_BEZIER,
               AEGP_KeyInterp_BEZIER);
  }
}

}  // namespace

PF_Err AddRevealAnimation(const PF_InData* in_data, const RevealSettings& settings,
                          AEGP_CompH rigComp, AEGP_LayerH solid, const PathPoints& path, A_long b,
                          std::string_view motionPathLayerName, A_long solidWidth,
                          A_long solidHeight, A_long startKeyIndex) {
  if (b < 0 || std::int64_t{b} + 1 >= static_cast<std::int64_t>(path.times.size())) {
    return PF_Err_INVALID_INDEX;
  }
  SuiteHandler handler(in_data->pica_basicP);
  const RevealSuites suites{
      handler.Get<AEGP_StreamSuite>(kStreamSuiteVersion),
      handler.Get<AEGP_KeyframeSuite>(kKeyframeSuiteVersion),
      handler.Get<AEGP_LayerSuite>(kLayerSuiteVersion),
      handler.Get<AEGP_CompSuite>(kCompSuiteVersion),
      handler.Get<AEGP_ItemSuite>(kItemSuiteVersion),
      handler.Get<AEGP_LayerMaskSuite>(kLayerMaskSuiteVersion),
      handler.Get<AEGP_MaskOutlineSuite>(kMaskOutlineSuiteVersion),
  };
  const A_Time& startTime = path.times[b];
  const A_Time& endTime = path.times[b + 1];
  const double width = solidWidth;
  const double height = solidHeight;

  ErrorChain chain;
  MaskRef mask(chain, suites.masks);
  A_long maskIndex = 0;
  chain.Call(suites.masks.AEGP_CreateNewMask, solid, mask.Out(), &maskIndex);
  if (!mask) {
    return chain.Result();
  }
  StreamRef maskPath(chain, suites.streams);
  chain.Call(suites.streams.AEGP_GetNewMaskStream, settings.pluginId, mask.Get(),
             AEGP_MaskStream_OUTLINE, maskPath.Out());
  chain.Call(suites.masks.AEGP_SetMaskIsRotoBezier, mask.Get(), A_Boolean{0});
  KeyMaskShape(chain, suites, settings.pluginId, maskPath.Get(), startTime, true,
               HiddenShape(height));
  KeyMaskShape(chain, suites, settings.pluginId, maskPath.Get(), endTime, false,
               ShownShape(width, height));
  const std::string compName = ReadCompName(chain, suites, rigComp);
  SetRevealExpression(chain, suites, settings.pluginId, maskPath.Get(), compName,
                      motionPathLayerName, startKeyIndex);
  if (settings.revealAnimation == kRevealEase) {
    EaseAllKeys(chain, suites, maskPath.Get());
  }
  if (settings.motionBlur != 0) {
    chain.Call(suites.layers.AEGP_SetLayerFlag, solid, AEGP_LayerFlag_MOTION_BLUR, A_Boolean{1});
  }
  maskPath.Release();
  mask.Release();
  return chain.Result();
}

}  // namespace chainrig
