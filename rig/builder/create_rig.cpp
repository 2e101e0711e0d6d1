#include "rig/builder/create_rig.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "rig/builder/global_data.h"
#include "rig/builder/motion_path.h"
#include "rig/builder/platform_clock.h"
#include "rig/builder/random_draws.h"
#include "rig/builder/rig_folders.h"
#include "rig/builder/rig_names.h"
#include "rig/layers/expression/expression_format.h"
#include "rig/layers/expression/install_expression.h"
#include "rig/layers/frame_rate.h"
#include "rig/layers/segment_layer.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {
namespace {

// The reveals count the motion path's keys from 1, as the expression language does: segment 1
// opens from key 1.
constexpr A_long kStartKeyIndex = 1;
constexpr A_long kPointSolidSize = 50;
// A zero duration leaves the null's length to the host.
constexpr A_Time kPointLayerDuration{0, 1};

// The host gave a frame rate no ratio can carry.
constexpr PF_Err kErrUnusableFrameRate = PF_Err_INTERNAL_STRUCT_DAMAGED;

// Suites are all acquired before the project changes, so a missing one changes nothing.
struct Suites {
  explicit Suites(SuiteHandler& handler)
      : utility(handler.Get<AEGP_UtilitySuite>(kUtilitySuiteVersion)),
        pfInterface(handler.Get<AEGP_PFInterfaceSuite>(kPFInterfaceSuiteVersion)),
        streams(handler.Get<AEGP_StreamSuite>(kStreamSuiteVersion)),
        keyframes(handler.Get<AEGP_KeyframeSuite>(kKeyframeSuiteVersion)),
        layers(handler.Get<AEGP_LayerSuite>(kLayerSuiteVersion)),
        comps(handler.Get<AEGP_CompSuite>(kCompSuiteVersion)),
        items(handler.Get<AEGP_ItemSuite>(kItemSuiteVersion)),
        projects(handler.Get<AEGP_ProjSuite>(kProjSuiteVersion)),
        footage(handler.Get<AEGP_FootageSuite>(kFootageSuiteVersion)) {}

  const AEGP_UtilitySuite& utility;
  const AEGP_PFInterfaceSuite& pfInterface;
  const AEGP_StreamSuite& streams;
  const AEGP_KeyframeSuite& keyframes;
  const AEGP_LayerSuite& layers;
  const AEGP_CompSuite& comps;
  const AEGP_ItemSuite& items;
  const AEGP_ProjSuite& projects;
  const AEGP_FootageSuite& footage;
};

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

struct RigContext {
  AEGP_LayerH motionPathLayer = nullptr;
  A_long motionPathIndex = 0;
  AEGP_CompH rigComp = nullptr;
};

RigContext ReadContext(ErrorChain& chain, const Suites& suites, PF_ProgPtr effectRef) {
  RigContext context;
  chain.Call(suites.pfInterface.AEGP_GetEffectLayer, effectRef, &context.motionPathLayer);
  chain.Call(suites.layers.AEGP_GetLayerIndex, context.motionPathLayer, &context.motionPathIndex);
  chain.Call(suites.layers.AEGP_GetLayerParentComp, context.motionPathLayer, &context.rigComp);
  return context;
}

// The Path Precomp takes the rig composition's duration, pixel aspect ratio and frame rate.
AEGP_CompH CreatePathPrecomp(ErrorChain& chain, const Suites& suites, AEGP_CompH rigComp,
                             AEGP_ItemH elementsFolder, A_long width, A_long height) {
  AEGP_ItemH rigItem = nullptr;
  A_Time duration{};
  A_Ratio pixelAspect{};
  double fps = 0.0;
  chain.Call(suites.comps.AEGP_GetItemFromComp, rigComp, &rigItem);
  chain.Call(suites.items.AEGP_GetItemDuration, rigItem, &duration);
  chain.Call(suites.items.AEGP_GetItemPixelAspectRatio, rigItem, &pixelAspect);
  chain.Call(suites.comps.AEGP_GetCompFramerate, rigComp, &fps);
  const std::optional<A_Ratio> frameRate = FrameRateRatio(fps);
  if (!frameRate) {
    chain.Note(kErrUnusableFrameRate);
  }
  AEGP_CompH precomp = nullptr;
  const A_Ratio rate = frameRate.value_or(A_Ratio{0, kFrameRateDenominator});
  chain.Call(suites.comps.AEGP_CreateComp, elementsFolder, kPathPrecompName, width, height,
             &pixelAspect, &duration, &rate, &precomp);
  return precomp;
}

// Puts the point layer at the path point, a plain value read and written at the key's time.
void PlacePointLayer(ErrorChain& chain, const Suites& suites, AEGP_PluginID pluginId,
                     AEGP_LayerH pointLayer, const A_Time& time, const PathPoint& point) {
  StreamRef position(chain, suites.streams);
  StreamValue value(chain, suites.streams);
  chain.Call(suites.streams.AEGP_GetNewLayerStream, pluginId, pointLayer, AEGP_LayerStream_POSITION,
             position.Out());
  chain.Call(suites.streams.AEGP_GetNewStreamValue, pluginId, position.Get(),
             AEGP_LTimeMode_CompTime, &time, A_Boolean{1}, value.Out());
  value.Get().val.three_d = AEGP_ThreeDVal{point.x, point.y, point.z};
  chain.Call(suites.streams.AEGP_SetStreamValue, pluginId, position.Get(), value.Out());
  value.Release();
  position.Release();
}

// Point layer i: a 3-D null with a 50 x 50 source solid, directly below the layer before it.
void MakePointLayer(ErrorChain& chain, const Suites& suites, AEGP_PluginID pluginId,
                    const RigContext& context, AEGP_ItemH solidsFolder, const PathPoints& path,
                    A_long i) {
  const std::string name = PointLayerName(i);
  const auto at = static_cast<std::size_t>(i);
  AEGP_LayerH layer = nullptr;
  AEGP_ItemH solid = nullptr;
  chain.Call(suites.comps.AEGP_CreateNullInComp, name.c_str(), context.rigComp,
             &kPointLayerDuration, &layer);
  chain.Call(suites.layers.AEGP_GetLayerSourceItem, layer, &solid);
  chain.Call(suites.footage.AEGP_SetSolidDimensions, solid, A_Boolean{0}, kPointSolidSize,
             kPointSolidSize);
  chain.Call(suites.layers.AEGP_ReorderLayer, layer, context.motionPathIndex + 1 + i);
  chain.Call(suites.layers.AEGP_SetLayerFlag, layer, AEGP_LayerFlag_LAYER_IS_3D, A_Boolean{1});
  chain.Call(suites.layers.AEGP_GetLayerSourceItem, layer, &solid);
  chain.Call(suites.items.AEGP_SetItemParentFolder, solid, solidsFolder);
  PlacePointLayer(chain, suites, pluginId, layer, path.times[at], path.points[at]);
}

SegmentSettings MakeSegmentSettings(const GlobalData& global) {
  return SegmentSettings{
      .pluginId = global.pluginId,
      .width = global.width,
      .uprezFactor = global.uprezFactor,
      .revealAnimation = global.revealAnimation,
      .motionBlur = global.motionBlur,
      .colorTheme = global.colorTheme,
      .startColor = global.startColor,
      .endColor = global.endColor,
      .cornerJoint = global.cornerJoint,
      .materialSwitches =
          MaterialSwitches{
              .castsShadows = global.castsShadows,
              .acceptsShadows = global.acceptsShadows,
              .acceptsLights = global.acceptsLights,
              .appearsInReflections = global.appearsInReflections,
          },
  };
}

}  // namespace

PF_Err CreateRig(PF_InData* in_data, PF_OutData* out_data) {
  const GlobalData* global = GetGlobalData(in_data);
  if (global == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  SuiteHandler handler(in_data->pica_basicP);
  const Suites suites(handler);
  ErrorChain chain;

  const RigContext context = ReadContext(chain, suites, in_data->effect_ref);
  const MotionPath motionPath = LoadMotionPath(chain, in_data, out_data, suites.streams,
                                               suites.keyframes, *global, context.motionPathLayer);
  if (motionPath.outcome != MotionPathOutcome::Accepted) {
    return chain.Result();
  }
  const PathPoints& path = motionPath.path;
  const auto pointCount = static_cast<A_long>(path.points.size());

  const std::int64_t now = CurrentCalendarSeconds();
  RandomDraws draws(static_cast<std::uint32_t>(now));
  const std::string timeStamp = MakeTimeStamp(ToLocalTime(now));

  const std::string effectName(kRigEffectName);
  UndoGroup undo(chain, suites.utility);
  undo.Open(effectName.c_str());

  const std::optional<std::string> layerName = MotionPathLayerName(MakeRigTag(draws));
  if (layerName) {
    chain.Call(suites.layers.AEGP_SetLayerName, context.motionPathLayer, layerName->c_str());
  } else {
    chain.Note(kErrTextTooLong);
  }
  chain.Call(suites.layers.AEGP_SetLayerFlag, context.motionPathLayer, AEGP_LayerFlag_VIDEO_ACTIVE,
             A_Boolean{0});

  const RigFolders folders = MakeRigFolders(chain, suites.projects, suites.items, timeStamp);
  // Both figures stay far inside 32 bits: the path checks cap the first, the control the second.
  const AEGP_CompH pathPrecomp = CreatePathPrecomp(
      chain, suites, context.rigComp, folders.elementsFolder,
      motionPath.pathLength * global->uprezFactor, global->width * global->uprezFactor);

  for (A_long i = 0; i < pointCount && chain.Ok(); ++i) {
    MakePointLayer(chain, suites, global->pluginId, context, folders.solidsFolder, path, i);
  }

  const SegmentSettings settings = MakeSegmentSettings(*global);
  const SegmentTargets targets{
      .rigComp = context.rigComp,
      .pathPrecomp = pathPrecomp,
      .elementsFolder = folders.elementsFolder,
      .solidsFolder = folders.solidsFolder,
      .motionPathLayerIndex = context.motionPathIndex,
  };
  const std::function<int()> nextDraw = [&draws] { return draws.Next(); };
  double stripOffset = 0.0;
  for (A_long b = 0; b + 1 < pointCount && chain.Ok(); ++b) {
    chain.Note(BuildSegmentLayer(in_data, settings, targets, path, b, kStartKeyIndex,
                                 layerName.value_or(""), stripOffset, nextDraw));
  }

  undo.Close();
  return chain.Result();
}

}  // namespace chainrig
