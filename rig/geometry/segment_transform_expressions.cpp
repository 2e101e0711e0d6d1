/*
 * Pairs four transform streams of a segment layer with their expression texts and sets them in
 * table order. The fit check and the installation both take their texts from TransformExpressions,
 * so a check made with the same arguments answers for exactly what would be set, and it needs no
 * host call.
 */
#include "rig/geometry/segment_transform_expressions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "chainrig/effect_identity.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "rig/expression/expression_format.h"
#include "rig/expression/install_expression.h"
#include "rig/geometry/transform_bodies.h"

namespace chainrig {
namespace {

struct TransformExpression {
  AEGP_LayerStream stream;
  std::optional<std::string> text;
};

// Of the four texts only the scale one takes in the layer name, so a name that is too long makes
// that entry alone empty.
std::array<TransformExpression, 4> TransformExpressions(A_long numSegs,
                                                        std::string_view motionPathLayerName) {
  const std::optional<std::string> numSegsPrelude = PreludeNumSegs(numSegs);
  return {{
      {AEGP_LayerStream_ANCHORPOINT, ComposeExpression(kSegmentAnchorBody)},
      {AEGP_LayerStream_POSITION, ComposeWithPrelude(numSegsPrelude, kSegmentPositionBody)},
      {AEGP_LayerStream_SCALE,
       ComposeWithPrelude(PreludeSegmentScale(numSegs, motionPathLayerName, kEffectName),
                          kSegmentScaleBody)},
      {AEGP_LayerStream_ORIENTATION, ComposeWithPrelude(numSegsPrelude, kSegmentOrientationBody)},
  }};
}

}  // namespace

bool SegmentTransformTextsFit(A_long numSegs, std::string_view motionPathLayerName) {
  const auto expressions = TransformExpressions(numSegs, motionPathLayerName);
  // The lambda returns the optional itself, which all_of tests for holding a value, whatever the
  // text.
  return std::all_of(expressions.begin(), expressions.end(),
                     [](const TransformExpression& expression) { return expression.text; });
}

PF_Err AddSegmentTransformExpressions(const RigContext& rig, AEGP_LayerH segmentLayer,
                                      A_long numSegs, std::string_view motionPathLayerName) {
  const AEGP_StreamSuite& streams = rig.suites.streams;
  const AEGP_PluginID pluginId = rig.pluginId;
  const auto expressions = TransformExpressions(numSegs, motionPathLayerName);

  ErrorChain chain;
  // The texts are set one by one and nothing is undone: if the scale text is missing, anchor point
  // and position already have their expressions when the chain fails. SegmentTransformTextsFit can
  // rule this out beforehand.
  for (const TransformExpression& expression : expressions) {
    StreamRef stream(chain, streams);
    chain.Call(streams.AEGP_GetNewLayerStream, pluginId, segmentLayer, expression.stream,
               stream.Out());
    InstallExpression(chain, streams, pluginId, stream, expression.text);
  }
  return chain.Result();
}

}  // namespace chainrig
