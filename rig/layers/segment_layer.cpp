/*
 * Builds one segment of the rig: a coloured solid in the shared Path Precomp strip, a composition
 * that frames that solid's stretch of the strip, and that composition as a 3D layer in the rig
 * composition. PlanSegment works out and checks the figures first, so an unbuildable segment
 * leaves the project untouched. BuildSegmentLayer then creates the three parts in that order,
 * since each is the source of the next. The strip offset links the calls: each returns where the
 * next solid begins, so segments are built in ascending order from 0.
 */
#include "rig/layers/segment_layer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "color/segment_color.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/rig_errors.h"
#include "rig/expression/expression_format.h"
#include "rig/expression/install_expression.h"
#include "rig/geometry/corner_joint.h"
#include "rig/geometry/segment_transform_expressions.h"
#include "rig/layers/comp_format.h"
#include "rig/layers/material_options.h"
#include "rig/layers/reveal_animation.h"
#include "rig/layers/segment_figures.h"
#include "rig/layers/segment_framing_bodies.h"

namespace chainrig {
namespace {

// Alpha Add, so abutting segments join without a seam.
constexpr AEGP_LayerTransferMode kSegmentTransferMode{PF_Xfer_ALPHA_ADD, 2, 0};

// The segment count is held as an A_long; the limit is kept as a size_t so it compares with vector
// sizes without mixing signs.
constexpr auto kMaxSegments = static_cast<std::size_t>(std::numeric_limits<A_long>::max());

// Everything of the segment that comes from the inputs alone, checked before the first host call.
struct SegmentPlan {
  A_long numSegs;
  SegmentSizes sizes;
  A_long layerIndex;
  A_Time pathPrecompStart;
  std::string name;
};

// Returns none when the path and segment do not match or a figure has no 32-bit value.
std::optional<SegmentPlan> PlanSegment(const RigBuild& build, A_long segment) {
  const PathPoints& path = build.path;
  const std::size_t count = path.points.size();
  // The order matters: count < 2 comes first so that count - 1 cannot wrap, and a negative segment
  // is refused before the cast would turn it into a huge number. Three points make two segments,
  // so 0 and 1 pass and 2 is refused. Points and times must pair up, as both are indexed by
  // segment and segment + 1.
  if (count < 2 || path.times.size() != count || count - 1 > kMaxSegments || segment < 0 ||
      static_cast<std::size_t>(segment) >= count - 1) {
    return std::nullopt;
  }
  const auto numSegs = static_cast<A_long>(count - 1);
  const double distance =
      PointDistance(path.points[segment], path.points[segment + 1], build.rig.pow, build.rig.sqrt);
  const std::optional<SegmentSizes> sizes =
      MakeSegmentSizes(distance, build.settings.width, build.settings.uprezFactor);
  // With the motion path layer at 1 and two segments, the three point layers take 2 to 4 and the
  // segments land at 5 and 6.
  const std::optional<A_long> layerIndex =
      SegmentLayerIndex(build.targets.motionPathLayerIndex, numSegs, segment);
  // The Path Precomp starts at -t0 inside the segment composition, whose layer starts at t0:
  // seen through the segment layer it runs in rig composition time, the time base of the reveal.
  const std::optional<A_Time> pathPrecompStart = NegatedTime(path.times.front());
  if (!sizes || !layerIndex || !pathPrecompStart) {
    return std::nullopt;
  }
  return SegmentPlan{numSegs, *sizes, *layerIndex, *pathPrecompStart, SegmentLayerName(segment)};
}

AEGP_ColorVal SolidColor(const CapturedControls& settings, A_long segment, A_long numSegs,
                         const std::function<int()>& nextDraw) {
  const ThemeChoice choice{
      settings.colorTheme,
      Rgb8{settings.startColor.red, settings.startColor.green, settings.startColor.blue},
      Rgb8{settings.endColor.red, settings.endColor.green, settings.endColor.blue},
  };
  const ColorValue color = SegmentColor(choice, segment, numSegs, nextDraw);
  // The host's colour starts with alpha, and the fields are filled by position, so this order must
  // stay.
  return AEGP_ColorVal{color.alpha, color.red, color.green, color.blue};
}

// Position is read at composition time 0 before expressions and written back with new values.
void SetPosition(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                 AEGP_LayerH layer, const AEGP_ThreeDVal& position) {
  StreamRef stream(chain, streams);
  chain.Call(streams.AEGP_GetNewLayerStream, pluginId, layer, AEGP_LayerStream_POSITION,
             stream.Out());
  ChangeStreamValue(chain, streams, pluginId, stream.Get(), A_Time{0, 1},
                    [&position](AEGP_StreamVal2& val) { val.three_d = position; });
  stream.Release();
}

// Gives the solid's footage the Path Precomp's pixel aspect ratio; returns the Path Precomp's
// item.
AEGP_ItemH MatchPixelAspect(ErrorChain& chain, const RigSuites& suites, AEGP_CompH pathPrecomp,
                            AEGP_LayerH solid, AEGP_ItemH& solidItem) {
  AEGP_ItemH pathPrecompItem = nullptr;
  A_Ratio pixelAspect{};
  AEGP_FootageInterp interpretation{};
  chain.Call(suites.comps.AEGP_GetItemFromComp, pathPrecomp, &pathPrecompItem);
  chain.Call(suites.items.AEGP_GetItemPixelAspectRatio, pathPrecompItem, &pixelAspect);
  chain.Call(suites.layers.AEGP_GetLayerSourceItem, solid, &solidItem);
  // Read before it is written, so every field but the pixel aspect ratio goes back as the host
  // gave it.
  chain.Call(suites.footage.AEGP_GetFootageInterpretation, solidItem, A_Boolean{0},
             &interpretation);
  interpretation.pixel_aspect_ratio = pixelAspect;
  chain.Call(suites.footage.AEGP_SetFootageInterpretation, solidItem, A_Boolean{0},
             &interpretation);
  return pathPrecompItem;
}

// The segment composition takes the rig composition's format, its frame rate to a thousandth.
AEGP_CompH CreateSegmentComp(ErrorChain& chain, const RigSuites& suites,
                             const SegmentTargets& targets, const SegmentPlan& plan) {
  const CompFormat format = ReadCompFormat(chain, suites, targets.rigComp);
  AEGP_CompH segmentComp = nullptr;
  // The composition has exactly the solid's pixel size, so it shows one segment's stretch of the
  // strip.
  chain.Call(suites.comps.AEGP_CreateComp, targets.elementsFolder, plan.name.c_str(),
             plan.sizes.solidWidth, plan.sizes.solidHeight, &format.pixelAspect, &format.duration,
             &format.frameRate, &segmentComp);
  return segmentComp;
}

// The last segment pins the strip's right end to its right edge by expression; every other one
// places strip x = stripOffset at its left edge.
void FramePathPrecompLayer(ErrorChain& chain, const RigSuites& suites, AEGP_PluginID pluginId,
                           AEGP_LayerH pathPrecompLayer, AEGP_ItemH pathPrecompItem, bool last,
                           double stripOffset) {
  if (last) {
    struct Framing {
      AEGP_LayerStream stream;
      std::string_view body;
    };
    // The three work together: anchor and position put the strip's right end on the right edge,
    // and the scale then stretches it leftwards from there. A composition 100 wide gives 101
    // percent; the vertical scale keeps its value.
    constexpr std::array<Framing, 3> kFramings{{
        {AEGP_LayerStream_ANCHORPOINT, kLastSegmentAnchorBody},
        {AEGP_LayerStream_POSITION, kLastSegmentPositionBody},
        {AEGP_LayerStream_SCALE, kLastSegmentScaleBody},
    }};
    for (const Framing& framing : kFramings) {
      StreamRef stream(chain, suites.streams);
      chain.Call(suites.streams.AEGP_GetNewLayerStream, pluginId, pathPrecompLayer, framing.stream,
                 stream.Out());
      // Releases the stream as well, so the loop holds one at a time.
      InstallExpression(chain, suites.streams, pluginId, stream, ComposeExpression(framing.body));
    }
    return;
  }
  A_long width = 0;
  A_long height = 0;
  chain.Call(suites.items.AEGP_GetItemDimensions, pathPrecompItem, &width, &height);
  // The layer's anchor is its centre. A strip 1000 wide with offset 300 gets x = 200, so its left
  // end lies at -300 and strip x = 300 falls on the left edge. Dividing by 2.0 keeps the half
  // pixel of odd sizes.
  SetPosition(chain, suites.streams, pluginId, pathPrecompLayer,
              AEGP_ThreeDVal{width / 2.0 - stripOffset, height / 2.0, 0.0});
}

}  // namespace

double BuildSegmentLayer(ErrorChain& chain, const RigBuild& build, A_long segment,
                         double stripOffset) {
  const std::optional<SegmentPlan> plan = PlanSegment(build, segment);
  if (!plan) {
    // The offset goes back unchanged, as no solid was added to the strip.
    chain.Note(kErrUnbuildableSegment);
    return stripOffset;
  }
  const SegmentSizes& sizes = plan->sizes;
  const CapturedControls& settings = build.settings;
  const SegmentTargets& targets = build.targets;
  const RigSuites& suites = build.rig.suites;
  const AEGP_PluginID pluginId = build.rig.pluginId;

  // Chosen only once the plan holds, so a refused segment uses up no random draw.
  const AEGP_ColorVal color = SolidColor(settings, segment, plan->numSegs, build.nextDraw);

  AEGP_LayerH solid = nullptr;
  const A_Time solidDuration{0, 1};
  chain.Call(suites.comps.AEGP_CreateSolidInComp, plan->name.c_str(), sizes.solidWidth,
             sizes.solidHeight, &color, targets.pathPrecomp, &solidDuration, &solid);

  // Filled by MatchPixelAspect, which therefore has to run before the move to the solids folder.
  AEGP_ItemH solidItem = nullptr;
  const AEGP_ItemH pathPrecompItem =
      MatchPixelAspect(chain, suites, targets.pathPrecomp, solid, solidItem);

  // A new layer enters at the top, index 0, where the first solid stays; later ones move down to
  // their own index, so the strip's layers stack in segment order.
  if (segment > 0) {
    chain.Call(suites.layers.AEGP_ReorderLayer, solid, segment);
  }
  chain.Call(suites.items.AEGP_SetItemParentFolder, solidItem, targets.solidsFolder);

  // The mask gets the solid's own rounded size, so its second key covers the solid entirely.
  if (settings.revealAnimation >= kRevealLinear) {
    chain.Call(AddRevealAnimation, build, segment, solid, sizes.solidWidth, sizes.solidHeight);
  }

  // Centres the solid on its unrounded stretch, so rounding does not add up along the strip. A
  // length of 100.4 at factor 2 gives a solid 200 wide and an advance of 200.8: from offset 300
  // the centre is 400.4 and the next stretch begins at 500.8.
  SetPosition(chain, suites.streams, pluginId, solid,
              AEGP_ThreeDVal{stripOffset + sizes.scaledLength / 2.0, sizes.solidHeight / 2.0, 0.0});

  const AEGP_CompH segmentComp = CreateSegmentComp(chain, suites, targets, *plan);

  AEGP_LayerH pathPrecompLayer = nullptr;
  chain.Call(suites.layers.AEGP_AddLayer, pathPrecompItem, segmentComp, &pathPrecompLayer);
  chain.Call(suites.layers.AEGP_SetLayerOffset, pathPrecompLayer, &plan->pathPrecompStart);

  // A path of two points has a single segment, which is also the last and is framed by expression.
  FramePathPrecompLayer(chain, suites, pluginId, pathPrecompLayer, pathPrecompItem,
                        segment + 1 == plan->numSegs, stripOffset);

  AEGP_ItemH segmentItem = nullptr;
  AEGP_LayerH segmentLayer = nullptr;
  chain.Call(suites.comps.AEGP_GetItemFromComp, segmentComp, &segmentItem);
  chain.Call(suites.layers.AEGP_AddLayer, segmentItem, targets.rigComp, &segmentLayer);
  // Cancels the Path Precomp's negative start. With the first key at 2 s, rig time 5 s is 3 s in
  // the segment composition and 5 s again in the Path Precomp.
  chain.Call(suites.layers.AEGP_SetLayerOffset, segmentLayer, &build.path.times.front());
  // The planned index describes the stack once this layer has left the top, where it was added.
  chain.Call(suites.layers.AEGP_ReorderLayer, segmentLayer, plan->layerIndex);
  chain.Call(suites.layers.AEGP_SetLayerTransferMode, segmentLayer, &kSegmentTransferMode);
  // Material options belong to 3D layers, so the flag is set before they are.
  chain.Call(suites.layers.AEGP_SetLayerFlag, segmentLayer, AEGP_LayerFlag_LAYER_IS_3D,
             A_Boolean{1});
  chain.Call(LinkMaterialOptions, build.rig, settings, segmentLayer, build.motionPathLayerName);
  chain.Call(AddSegmentTransformExpressions, build.rig, segmentLayer, plan->numSegs,
             build.motionPathLayerName);
  chain.Call(AddCornerJoint, build.rig, settings.cornerJoint, segmentLayer, segment, plan->numSegs);
  // Returned even when a host call failed; the caller has to look at the chain to know.
  return stripOffset + sizes.scaledLength;
}

}  // namespace chainrig
