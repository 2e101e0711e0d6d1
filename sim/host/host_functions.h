// Every host function the substitute host counts, by the host's name for it. A fault plan names
// them, the call log records them, and HostCall and HostRelease run each under its name.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace chainrig::sim {

// Sorted, so that a name is found by halving. A new host function is listed here before its
// definition can name it.
inline constexpr auto kHostFunctions = std::to_array<std::string_view>({
    "AEGP_AddLayer",
    "AEGP_ApplyEffect",
    "AEGP_CreateComp",
    "AEGP_CreateNewFolder",
    "AEGP_CreateNewMask",
    "AEGP_CreateNullInComp",
    "AEGP_CreateSolidInComp",
    "AEGP_CreateVertex",
    "AEGP_DisposeEffect",
    "AEGP_DisposeMask",
    "AEGP_DisposeStream",
    "AEGP_DisposeStreamValue",
    "AEGP_EndUndoGroup",
    "AEGP_GetCompFramerate",
    "AEGP_GetCompLayerByIndex",
    "AEGP_GetCompNumLayers",
    "AEGP_GetEffectLayer",
    "AEGP_GetEffectMatchName",
    "AEGP_GetFootageInterpretation",
    "AEGP_GetItemDimensions",
    "AEGP_GetItemDuration",
    "AEGP_GetItemFromComp",
    "AEGP_GetItemName",
    "AEGP_GetItemPixelAspectRatio",
    "AEGP_GetItemType",
    "AEGP_GetKeyframeTime",
    "AEGP_GetLayerIndex",
    "AEGP_GetLayerName",
    "AEGP_GetLayerParent",
    "AEGP_GetLayerParentComp",
    "AEGP_GetLayerSourceItem",
    "AEGP_GetMaskOutlineVertexInfo",
    "AEGP_GetMatchName",
    "AEGP_GetNewEffectForEffect",
    "AEGP_GetNewEffectStreamByIndex",
    "AEGP_GetNewKeyframeValue",
    "AEGP_GetNewLayerStream",
    "AEGP_GetNewMaskStream",
    "AEGP_GetNewStreamRefByIndex",
    "AEGP_GetNewStreamRefForLayer",
    "AEGP_GetNewStreamValue",
    "AEGP_GetNextInstalledEffect",
    "AEGP_GetNextProjItem",
    "AEGP_GetNumInstalledEffects",
    "AEGP_GetNumStreamsInGroup",
    "AEGP_GetProjectByIndex",
    "AEGP_GetProjectRootFolder",
    "AEGP_GetStreamNumKFs",
    "AEGP_InsertKeyframe",
    "AEGP_RegisterWithAEGP",
    "AEGP_ReorderLayer",
    "AEGP_SetDynamicStreamFlag",
    "AEGP_SetExpression",
    "AEGP_SetFootageInterpretation",
    "AEGP_SetItemParentFolder",
    "AEGP_SetKeyframeInterpolation",
    "AEGP_SetKeyframeValue",
    "AEGP_SetLayerFlag",
    "AEGP_SetLayerName",
    "AEGP_SetLayerOffset",
    "AEGP_SetLayerParent",
    "AEGP_SetLayerTransferMode",
    "AEGP_SetMaskIsRotoBezier",
    "AEGP_SetMaskOutlineVertexInfo",
    "AEGP_SetSolidDimensions",
    "AEGP_SetStreamValue",
    "AEGP_StartUndoGroup",
    "AcquireSuite",
    "DrawImage",
    "GetSupplier",
    "GetSurface",
    "NewImageFromBuffer",
    "NewPath",
    "PF_GetDrawingReference",
    "PF_UpdateParamUI",
    "ReleaseObject",
    "ReleaseSuite",
    "add_param",
    "checkin_layer_pixels",
    "checkout_layer",
    "checkout_layer_pixels",
    "checkout_output",
    "copy",
    "host_dispose_handle",
    "host_lock_handle",
    "host_new_handle",
    "host_unlock_handle",
    "register_ui",
});
static_assert(std::is_sorted(kHostFunctions.begin(), kHostFunctions.end()));
static_assert(std::adjacent_find(kHostFunctions.begin(), kHostFunctions.end()) ==
              kHostFunctions.end());

constexpr bool IsHostFunction(std::string_view name) {
  return std::binary_search(kHostFunctions.begin(), kHostFunctions.end(), name);
}

// The name a host function is defined under: a name the list lacks does not compile.
class HostFunction {
 public:
  // Implicit, so that a definition names its function by the text alone.
  consteval HostFunction(const char* name) : name_(name) {  // NOLINT
    if (!IsHostFunction(name)) {
      throw "not a host function: list it in kHostFunctions";
    }
  }
  constexpr const char* name() const { return name_; }

 private:
  const char* name_;
};

}  // namespace chainrig::sim
