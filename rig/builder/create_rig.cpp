#include "rig/builder/create_rig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chainrig/effect_identity.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/host_text.h"
#include "host/rig_context.h"
#include "host/rig_errors.h"
#include "host/rig_suites.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "rig/builder/motion_path.h"
#include "rig/builder/path_messages.h"
#include "rig/builder/platform_clock.h"
#include "rig/builder/random_draws.h"
#include "rig/builder/rig_folders.h"
#include "rig/builder/rig_names.h"
#include "rig/expression/expression_format.h"
#include "rig/geometry/segment_transform_expressions.h"
#include "rig/layers/comp_format.h"
#include "rig/layers/material_options.h"
#include "rig/layers/reveal_animation.h"
#include "rig/layers/reveal_body.h"
#include "rig/layers/rig_build.h"
#include "rig/layers/segment_layer.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {
namespace {

constexpr A_long kPointSolidSize = 50;
// A zero duration leaves the null's length to the host.
constexpr A_Time kPointLayerDuration{0, 1};

// The command's undo group. Once opened it is closed on every way out, a failure or a throw
// included, so that whatever was built is one undo step.
class UndoGroup {
 public:
  UndoGroup(ErrorChain& chain, const AEGP_UtilitySuite& utility)
      : chain_(chain), utility_(utility) {}
  ~UndoGroup() { Close(); }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

  void Open(const char* name) {
    if (chain_.Ok()) {
      chain_.Call(utility_.AEGP_StartUndoGroup, name);
      open_ = chain_.Ok();
    }
  }

  void Close() {
    if (open_) {
      open_ = false;
      chain_.Note(utility_.AEGP_EndUndoGroup());
    }
  }

 private:
  ErrorChain& chain_;
  const AEGP_UtilitySuite& utility_;
  bool open_ = false;
};

// Where the rig goes: the layer that carries the effect, and its composition.
struct RigPlace {
  AEGP_LayerH motionPathLayer = nullptr;
  A_long motionPathIndex = 0;
  AEGP_CompH rigComp = nullptr;
  // The motion path layer's parent, or null: its keys are in that layer's space, and so are the
  // point layers placed at them.
  AEGP_LayerH parent = nullptr;
};

RigPlace ReadPlace(ErrorChain& chain, const AEGP_PFInterfaceSuite& pfInterface,
                   const AEGP_LayerSuite& layers, PF_ProgPtr effectRef) {
  RigPlace place;
  chain.Call(pfInterface.AEGP_GetEffectLayer, effectRef, &place.motionPathLayer);
  chain.Call(layers.AEGP_GetLayerIndex, place.motionPathLayer, &place.motionPathIndex);
  chain.Call(layers.AEGP_GetLayerParentComp, place.motionPathLayer, &place.rigComp);
  return place;
}

// The names of every layer of the composition, as the host reports them.
std::vector<std::string> ReadLayerNames(ErrorChain& chain, const AEGP_LayerSuite& layers,
                                        AEGP_CompH comp) {
  std::vector<std::string> names;
  A_long count = 0;
  chain.Call(layers.AEGP_GetCompNumLayers, comp, &count);
  for (A_long i = 0; i < count && chain.Ok(); ++i) {
    AEGP_LayerH layer = nullptr;
    std::array<A_char, AEGP_MAX_LAYER_NAME_SIZE> name{};
    chain.Call(layers.AEGP_GetCompLayerByIndex, comp, i, &layer);
    chain.Call(layers.AEGP_GetLayerName, layer, name.data(), static_cast<A_char*>(nullptr));
    names.emplace_back(HostText(name));
  }
  return names;
}

// Composes every text the segments will carry, so that a name too long for one is refused
// before anything is built. Returns the warning for the name at fault, or none.
std::optional<const char*> CheckRigTexts(ErrorChain& chain, const RigContext& rig,
                                         const RigPlace& place, const CapturedControls& controls,
                                         A_long numSegs,
                                         const std::optional<std::string>& layerName) {
  if (!layerName || !SegmentTransformTextsFit(numSegs, *layerName) ||
      !MaterialTextsFit(*layerName)) {
    return kLayerNameTooLongMessage.data();
  }
  if (controls.revealAnimation >= kRevealLinear) {
    const std::optional<std::string> compName =
        ReadRigCompName(chain, rig.suites.comps, rig.suites.items, place.rigComp);
    if (chain.Ok() &&
        (!compName || !ComposeRevealText(*compName, *layerName, kRevealStartKeyIndex))) {
      return kCompNameTooLongMessage.data();
    }
  }
  return std::nullopt;
}

// The Path Precomp takes the rig composition's duration, pixel aspect ratio and frame rate.
AEGP_CompH CreatePathPrecomp(ErrorChain& chain, const RigContext& rig, AEGP_CompH rigComp,
                             AEGP_ItemH elementsFolder, A_long width, A_long height) {
  const CompFormat format = ReadCompFormat(chain, rig.suites, rigComp);
  AEGP_CompH precomp = nullptr;
  chain.Call(rig.suites.comps.AEGP_CreateComp, elementsFolder, kPathPrecompName, width, height,
             &format.pixelAspect, &format.duration, &format.frameRate, &precomp);
  return precomp;
}

// Puts the point layer at the path point, a plain value read and written at the key's time.
void PlacePointLayer(ErrorChain& chain, const RigContext& rig, AEGP_LayerH pointLayer,
                     const A_Time& time, const PathPoint& point) {
  const RigSuites& suites = rig.suites;
  const AEGP_PluginID pluginId = rig.pluginId;
  StreamRef position(chain, suites.streams);
  chain.Call(suites.streams.AEGP_GetNewLayerStream, pluginId, pointLayer, AEGP_LayerStream_POSITION,
             position.Out());
  ChangeStreamValue(chain, suites.streams, pluginId, position.Get(), time,
                    [&point](AEGP_StreamVal2& val) {
                      val.three_d = AEGP_ThreeDVal{point.x, point.y, point.z};
                    });
  position.Release();
}

// Point layer i: a 3-D null with a 50 x 50 source solid, directly below the layer before it, in
// the motion path layer's parent space where it has a parent. The parent comes before the
// position, so the key's value lands in that space whatever the host does on parenting.
void MakePointLayer(ErrorChain& chain, const RigContext& rig, const RigPlace& place,
                    AEGP_ItemH solidsFolder, const PathPoints& path, A_long i) {
  const RigSuites& suites = rig.suites;
  const std::string name = PointLayerName(i);
  const auto at = static_cast<std::size_t>(i);
  AEGP_LayerH layer = nullptr;
  AEGP_ItemH solid = nullptr;
  chain.Call(suites.comps.AEGP_CreateNullInComp, name.c_str(), place.rigComp, &kPointLayerDuration,
             &layer);
  chain.Call(suites.layers.AEGP_GetLayerSourceItem, layer, &solid);
  chain.Call(suites.footage.AEGP_SetSolidDimensions, solid, A_Boolean{0}, kPointSolidSize,
             kPointSolidSize);
  chain.Call(suites.layers.AEGP_ReorderLayer, layer, place.motionPathIndex + 1 + i);
  chain.Call(suites.layers.AEGP_SetLayerFlag, layer, AEGP_LayerFlag_LAYER_IS_3D, A_Boolean{1});
  // Asked for again rather than reused, so that the folder gets the item of the layer as it now
  // stands, 3-D; the host has always seen this call sequence, and the call-order tests hold it.
  chain.Call(suites.layers.AEGP_GetLayerSourceItem, layer, &solid);
  chain.Call(suites.items.AEGP_SetItemParentFolder, solid, solidsFolder);
  if (place.parent != nullptr) {
    chain.Call(suites.layers.AEGP_SetLayerParent, layer, place.parent);
  }
  PlacePointLayer(chain, rig, layer, path.times[at], path.points[at]);
}

}  // namespace

PF_Err CreateRig(PF_InData* in_data, PF_OutData* out_data, const CapturedControls& controls,
                 AEGP_PluginID pluginId) {
  SuiteHandler handler(in_data->pica_basicP);
  ErrorChain chain;

  // The path check acquires only what it uses, so that a refused path is told so whatever the
  // host lacks for building.
  const auto& pfInterface = handler.Get<AEGP_PFInterfaceSuite>(kPFInterfaceSuiteVersion);
  const auto& layers = handler.Get<AEGP_LayerSuite>(kLayerSuiteVersion);
  const auto& streams = handler.Get<AEGP_StreamSuite>(kStreamSuiteVersion);
  const auto& keyframes = handler.Get<AEGP_KeyframeSuite>(kKeyframeSuiteVersion);
  RigPlace place = ReadPlace(chain, pfInterface, layers, in_data->effect_ref);
  const HostMessage message(in_data, out_data);
  const HostPow pow = in_data->utils->ansi.pow;
  const HostSqrt sqrt = in_data->utils->ansi.sqrt;
  const MotionPath motionPath =
      LoadMotionPath(chain, message, pow, sqrt, streams, keyframes, pluginId, controls.uprezFactor,
                     place.motionPathLayer);
  if (motionPath.outcome != MotionPathOutcome::kAccepted) {
    return chain.Result();
  }
  const PathPoints& path = motionPath.path;
  const auto pointCount = static_cast<A_long>(path.points.size());
  const A_long numSegs = pointCount - 1;

  // Everything from here to the end of the rig, before the project changes.
  const RigSuites suites(handler, controls.revealAnimation >= kRevealLinear);
  const RigContext rig{suites, pluginId, pow, sqrt};

  const std::int64_t now = CurrentCalendarSeconds();
  RandomDraws draws(static_cast<std::uint32_t>(now));
  const std::string timeStamp = MakeTimeStamp(ToLocalTime(now));

  // Reads only: what fails here leaves the project as it was, with no undo step.
  chain.Call(suites.layers.AEGP_GetLayerParent, place.motionPathLayer, &place.parent);
  const std::vector<std::string> taken = ReadLayerNames(chain, suites.layers, place.rigComp);
  const std::optional<std::string> tag = MakeFreeRigTag(draws, taken);
  chain.Require(tag.has_value(), kErrNoFreeRigTag);
  const std::optional<std::string> layerName = MotionPathLayerName(tag.value_or(""));
  const std::optional<const char*> tooLong =
      chain.Ok() ? CheckRigTexts(chain, rig, place, controls, numSegs, layerName) : std::nullopt;
  if (tooLong) {
    message.Write(*tooLong);
    return chain.Result();
  }
  if (!chain.Ok()) {
    return chain.Result();
  }

  const std::string effectName(kEffectName);
  UndoGroup undo(chain, suites.utility);
  undo.Open(effectName.c_str());

  if (chain.Require(layerName.has_value(), kErrTextTooLong)) {
    chain.Call(suites.layers.AEGP_SetLayerName, place.motionPathLayer, layerName->c_str());
  }
  chain.Call(suites.layers.AEGP_SetLayerFlag, place.motionPathLayer, AEGP_LayerFlag_VIDEO_ACTIVE,
             A_Boolean{0});

  const RigFolders folders = MakeRigFolders(chain, suites.projects, suites.items, timeStamp);
  // Both figures stay far inside 32 bits: the path checks cap the first, the control the second.
  const AEGP_CompH pathPrecomp = CreatePathPrecomp(
      chain, rig, place.rigComp, folders.elementsFolder,
      motionPath.pathLength * controls.uprezFactor, controls.width * controls.uprezFactor);

  for (A_long i = 0; i < pointCount && chain.Ok(); ++i) {
    MakePointLayer(chain, rig, place, folders.solidsFolder, path, i);
  }

  const SegmentTargets targets{
      .rigComp = place.rigComp,
      .pathPrecomp = pathPrecomp,
      .elementsFolder = folders.elementsFolder,
      .solidsFolder = folders.solidsFolder,
      .motionPathLayerIndex = place.motionPathIndex,
  };
  const RigBuild build{
      .rig = rig,
      .settings = controls,
      .targets = targets,
      .path = path,
      .startKeyIndex = kRevealStartKeyIndex,
      .motionPathLayerName = layerName ? std::string_view(*layerName) : std::string_view(),
      .nextDraw = [&draws] { return draws.Next(); },
  };
  double stripOffset = 0.0;
  for (A_long segment = 0; segment < numSegs && chain.Ok(); ++segment) {
    stripOffset = BuildSegmentLayer(chain, build, segment, stripOffset);
  }

  undo.Close();
  return chain.Result();
}

}  // namespace chainrig
