// The host suites the effect acquires by name and version. The host serves every version the
// effect asks for with the function table below, so one table per suite name is enough.
#pragma once

#include "host/aegp_types.h"
#include "host/pf_types.h"

extern "C" {

// SuiteHandler casts the host's pointer to the table type unchecked. As in the tables below, the
// order and signatures of the function pointers must match what the host fills in, since a moved
// member would send calls to the wrong function.
struct PF_HandleSuite1 {
  // Static, so it takes no room in the table and the first function pointer stays at offset zero.
  // SuiteHandler::Get and TryGet read it as Suite::kName.
  static constexpr const char* kName = "PF Handle Suite";
  PF_Handle (*host_new_handle)(A_u_longlong size);
  // The returned pointer is for use until the matching host_unlock_handle; the handle itself, not
  // this pointer, goes to host_dispose_handle.
  void* (*host_lock_handle)(PF_Handle pf_handle);
  void (*host_unlock_handle)(PF_Handle pf_handle);
  void (*host_dispose_handle)(PF_Handle pf_handle);
};

struct PF_ParamUtilsSuite3 {
  static constexpr const char* kName = "PF Param Utils Suite";
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                             const PF_ParamDef* defP);
};

// --- Drawbot --------------------------------------------------------------------------------

struct DRAWBOT_DrawRefOpaque;
// Suppliers, surfaces, images and paths share this one pointer type, so an image passes to
// ReleaseObject without a cast, but the compiler cannot catch a surface passed where a supplier
// belongs.
struct DRAWBOT_ObjectOpaque;
using DRAWBOT_DrawRef = DRAWBOT_DrawRefOpaque*;
using DRAWBOT_ObjectRef = DRAWBOT_ObjectOpaque*;
using DRAWBOT_SupplierRef = DRAWBOT_ObjectRef;
using DRAWBOT_SurfaceRef = DRAWBOT_ObjectRef;
using DRAWBOT_ImageRef = DRAWBOT_ObjectRef;

using DRAWBOT_PixelLayout = A_long;
// Matches the banner's bytes: blue, green, red, alpha, with colour not multiplied by alpha. The
// fixed underlying type lets the constant pass directly as the pl argument.
enum : DRAWBOT_PixelLayout { kDRAWBOT_PixelLayout_32BGRA_Straight = 6 };

struct DRAWBOT_PointF32 {
  float x, y;
};

struct PF_EffectCustomUISuite1 {
  static constexpr const char* kName = "PF Effect Custom UI Suite";
  // First step of drawing: the reference obtained here is what GetSupplier and GetSurface take.
  PF_Err (*PF_GetDrawingReference)(const PF_ContextH effect_contextH, DRAWBOT_DrawRef* referenceP);
};

// Splits one drawing reference into the supplier, which makes objects, and the surface, which they
// are drawn on.
struct DRAWBOT_DrawbotSuite1 {
  static constexpr const char* kName = "DRAWBOT Draw Suite";
  SPErr (*GetSupplier)(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* outSupplierRef);
  SPErr (*GetSurface)(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* outSurfaceRef);
};

struct DRAWBOT_SupplierSuite1 {
  static constexpr const char* kName = "DRAWBOT Supplier Suite";
  // row_bytes counts bytes, not pixels: a 250-pixel row at 4 bytes a pixel needs 1000. The image
  // made here is the caller's to give back through ReleaseObject.
  SPErr (*NewImageFromBuffer)(DRAWBOT_SupplierRef supplierRef, int width, int height, int row_bytes,
                              DRAWBOT_PixelLayout pl, const void* dataP,
                              DRAWBOT_ImageRef* outImageRef);
  SPErr (*ReleaseObject)(DRAWBOT_ObjectRef objectRef);
};

struct DRAWBOT_SurfaceSuite1 {
  static constexpr const char* kName = "DRAWBOT Surface Suite";
  // The origin goes by pointer and is in floats, so integer pixel positions need converting first.
  SPErr (*DrawImage)(DRAWBOT_SurfaceRef surfaceRef, DRAWBOT_ImageRef imageRef,
                     const DRAWBOT_PointF32* originP, float alpha);
};

// Acquired with the other three and not used.
struct DRAWBOT_PathSuite1 {
  static constexpr const char* kName = "DRAWBOT Path Suite";
  SPErr (*NewPath)(DRAWBOT_SupplierRef supplierRef, DRAWBOT_ObjectRef* outPathRef);
};

// --- Project suites -------------------------------------------------------------------------

struct AEGP_UtilitySuite {
  static constexpr const char* kName = "AEGP Utility Suite";
  // Fills in the plug-in ID that the stream, keyframe and effect calls below ask for, so
  // registration has to come before them.
  A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,
                                 AEGP_PluginID* plugin_id);
  // Needs one AEGP_EndUndoGroup for each successful start. UndoGroup in the rig builder records
  // whether the start succeeded, so a failed start is not followed by an end.
  A_Err (*AEGP_StartUndoGroup)(const A_char* undo_name);
  A_Err (*AEGP_EndUndoGroup)();
};

// Leads from the effect's own PF_ProgPtr to the project handles that the other AEGP suites work
// on.
struct AEGP_PFInterfaceSuite {
  static constexpr const char* kName = "AEGP PF Interface Suite";
  A_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layerPH);
  // Makes a new reference, to be given back with AEGP_DisposeEffect.
  A_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID plugin_id, PF_ProgPtr effect_ref,
                                      AEGP_EffectRefH* effectPH);
};

struct AEGP_ProjSuite {
  static constexpr const char* kName = "AEGP Proj Suite";
  A_Err (*AEGP_GetProjectByIndex)(A_long proj_index, AEGP_ProjectH* projPH);
  // The root folder is the starting item for a walk with AEGP_GetNextProjItem.
  A_Err (*AEGP_GetProjectRootFolder)(AEGP_ProjectH projH, AEGP_ItemH* root_folderPH);
  // Walks the project depth first from the root folder; *next_itemPH is null past the last.
  A_Err (*AEGP_GetNextProjItem)(AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* next_itemPH);
};

struct AEGP_ItemSuite {
  static constexpr const char* kName = "AEGP Item Suite";
  // Same name and signature as the walk in AEGP_ProjSuite; the suite a caller holds decides which
  // one runs.
  A_Err (*AEGP_GetNextProjItem)(AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* next_itemPH);
  A_Err (*AEGP_GetItemType)(AEGP_ItemH itemH, AEGP_ItemType* item_type);
  // nameZ holds AEGP_MAX_ITEM_NAME_SIZE bytes.
  A_Err (*AEGP_GetItemName)(AEGP_ItemH itemH, A_char* nameZ);
  A_Err (*AEGP_GetItemDuration)(AEGP_ItemH itemH, A_Time* durationPT);
  A_Err (*AEGP_GetItemPixelAspectRatio)(AEGP_ItemH itemH, A_Ratio* pix_aspect_ratioPRt);
  A_Err (*AEGP_GetItemDimensions)(AEGP_ItemH itemH, A_long* widthPL, A_long* heightPL);
  // Moves an existing item. The rig builder uses it to file each point null's source solid in the
  // solids folder.
  A_Err (*AEGP_SetItemParentFolder)(AEGP_ItemH itemH, AEGP_ItemH parent_folderH);
  // A null parent files the folder in the root folder.
  A_Err (*AEGP_CreateNewFolder)(const A_char* nameZ, AEGP_ItemH parent_folderH0,
                                AEGP_ItemH* new_folderPH);
};

struct AEGP_CompSuite {
  static constexpr const char* kName = "AEGP Comp Suite";
  // Names, durations and dimensions are read through AEGP_ItemSuite, so a composition handle must
  // first be turned into its item.
  A_Err (*AEGP_GetItemFromComp)(AEGP_CompH compH, AEGP_ItemH* itemPH);
  // Reports the rate as a double, whereas AEGP_CreateComp takes a ratio, so copying a rate of 25.0
  // means passing a ratio such as 25/1.
  A_Err (*AEGP_GetCompFramerate)(AEGP_CompH compH, double* fpsPF);
  A_Err (*AEGP_CreateComp)(AEGP_ItemH parent_folderH0, const A_char* nameZ, A_long widthL,
                           A_long heightL, const A_Ratio* pixel_aspect_ratioPRt,
                           const A_Time* durationPT, const A_Ratio* frameratePRt,
                           AEGP_CompH* new_compPH);
  // The null gets a source item of its own kind, a solid, which is why its size can be set
  // afterwards through AEGP_SetSolidDimensions.
  A_Err (*AEGP_CreateNullInComp)(const A_char* nameZ, AEGP_CompH compH, const A_Time* durationPT0,
                                 AEGP_LayerH* new_null_layerPH);
  A_Err (*AEGP_CreateSolidInComp)(const A_char* nameZ, A_long widthL, A_long heightL,
                                  const AEGP_ColorVal* colorP, AEGP_CompH compH,
                                  const A_Time* durationPT0, AEGP_LayerH* new_solidPH);
};

struct AEGP_LayerSuite {
  static constexpr const char* kName = "AEGP Layer Suite";
  // Counts from 0, like AEGP_ReorderLayer. With the motion path layer at 2, the builder's point
  // layers 0, 1 and 2 go to indices 3, 4 and 5.
  A_Err (*AEGP_GetLayerIndex)(AEGP_LayerH layerH, A_long* layer_indexPL);
  A_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH* compPH);
  A_Err (*AEGP_GetLayerSourceItem)(AEGP_LayerH layerH, AEGP_ItemH* source_itemPH);
  A_Err (*AEGP_SetLayerName)(AEGP_LayerH layerH, const A_char* nameZ);
  // Changes one flag a call, so making a layer 3-D and hiding it takes two calls.
  A_Err (*AEGP_SetLayerFlag)(AEGP_LayerH layerH, AEGP_LayerFlags single_flag, A_Boolean valueB);
  // Leaves the layer at the 0-based index given.
  A_Err (*AEGP_ReorderLayer)(AEGP_LayerH layerH, A_long layer_indexL);
  A_Err (*AEGP_AddLayer)(AEGP_ItemH itemH, AEGP_CompH compH, AEGP_LayerH* added_layerPH);
  A_Err (*AEGP_SetLayerOffset)(AEGP_LayerH layerH, const A_Time* offsetPT);
  A_Err (*AEGP_SetLayerTransferMode)(AEGP_LayerH layerH, const AEGP_LayerTransferMode* modeP);
  // *parent_layerPH is null for a layer without a parent.
  A_Err (*AEGP_GetLayerParent)(AEGP_LayerH layerH, AEGP_LayerH* parent_layerPH);
  // A null parent removes the layer's parent; the parent must be in the layer's composition.
  A_Err (*AEGP_SetLayerParent)(AEGP_LayerH layerH, AEGP_LayerH parent_layerH0);
  // Valid indices for AEGP_GetCompLayerByIndex run from 0 to this count minus 1.
  A_Err (*AEGP_GetCompNumLayers)(AEGP_CompH compH, A_long* num_layersPL);
  A_Err (*AEGP_GetCompLayerByIndex)(AEGP_CompH compH, A_long layer_indexL, AEGP_LayerH* layerPH);
  // layer_nameZ and source_nameZ0 (may be null) hold AEGP_MAX_LAYER_NAME_SIZE bytes.
  A_Err (*AEGP_GetLayerName)(AEGP_LayerH layerH, A_char* layer_nameZ, A_char* source_nameZ0);
};

struct AEGP_FootageSuite {
  static constexpr const char* kName = "AEGP Footage Suite";
  // Resizes the source item rather than a layer, so other layers using the same solid change too.
  // A false proxyB addresses the main footage, not its proxy.
  A_Err (*AEGP_SetSolidDimensions)(AEGP_ItemH solid_itemH, A_Boolean proxyB, A_long widthL,
                                   A_long heightL);
  A_Err (*AEGP_GetFootageInterpretation)(AEGP_ItemH itemH, A_Boolean proxyB,
                                         AEGP_FootageInterp* interpP);
  // Replaces the whole interpretation, so read it with AEGP_GetFootageInterpretation first and
  // change just the fields wanted, or the rest are overwritten.
  A_Err (*AEGP_SetFootageInterpretation)(AEGP_ItemH itemH, A_Boolean proxyB,
                                         const AEGP_FootageInterp* interpP);
};

struct AEGP_StreamSuite {
  static constexpr const char* kName = "AEGP Stream Suite";
  // The stream reference belongs to the caller, as do those from the two calls below, and goes
  // back through AEGP_DisposeStream.
  A_Err (*AEGP_GetNewLayerStream)(AEGP_PluginID plugin_id, AEGP_LayerH layerH,
                                  AEGP_LayerStream which_stream, AEGP_StreamRefH* streamPH);
  A_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID plugin_id, AEGP_EffectRefH effect_refH,
                                          PF_ParamIndex param_index, AEGP_StreamRefH* streamPH);
  A_Err (*AEGP_GetNewMaskStream)(AEGP_PluginID plugin_id, AEGP_MaskRefH mask_refH,
                                 AEGP_MaskStream which_stream, AEGP_StreamRefH* mask_streamPH);
  A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
  // A true pre_expressionB gives the value beneath any expression. The value filled in may own
  // host memory, so it needs AEGP_DisposeStreamValue.
  A_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                  AEGP_LTimeMode time_mode, const A_Time* timePT,
                                  A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);
  A_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2* valueP);
  // Takes no time: it sets a plain value, while animated streams are written through
  // AEGP_KeyframeSuite.
  A_Err (*AEGP_SetStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                               AEGP_StreamValue2* valueP);
  A_Err (*AEGP_SetExpression)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                              const A_char* expressionP);
};

// Reaches streams by position in a layer's tree: start at the layer's root group, count its
// children, open each by index and compare match names.
struct AEGP_DynamicStreamSuite {
  static constexpr const char* kName = "AEGP Dynamic Stream Suite";
  A_Err (*AEGP_GetNewStreamRefForLayer)(AEGP_PluginID plugin_id, AEGP_LayerH layerH,
                                        AEGP_StreamRefH* streamPH);
  A_Err (*AEGP_GetNumStreamsInGroup)(AEGP_StreamRefH streamH, A_long* num_streamsPL);
  // Each child opened is a new reference, released through AEGP_DisposeStream in the Stream suite.
  A_Err (*AEGP_GetNewStreamRefByIndex)(AEGP_PluginID plugin_id, AEGP_StreamRefH parent_groupH,
                                       A_long indexL, AEGP_StreamRefH* streamPH);
  // nameZ holds AEGP_MAX_STREAM_MATCH_NAME_SIZE bytes.
  A_Err (*AEGP_GetMatchName)(AEGP_StreamRefH streamH, A_char* nameZ);
  // undoableB and setB are adjacent and of one type, so the compiler will not notice them swapped.
  A_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag,
                                     A_Boolean undoableB, A_Boolean setB);
};

struct AEGP_KeyframeSuite {
  static constexpr const char* kName = "AEGP Keyframe Suite";
  A_Err (*AEGP_GetStreamNumKFs)(AEGP_StreamRefH streamH, A_long* num_kfsPL);
  A_Err (*AEGP_GetKeyframeTime)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index,
                                AEGP_LTimeMode time_mode, A_Time* timePT);
  // As with AEGP_GetNewStreamValue, the value needs AEGP_DisposeStreamValue.
  A_Err (*AEGP_GetNewKeyframeValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                    AEGP_KeyframeIndex key_index, AEGP_StreamValue2* valueP);
  // Keys are indexed in time order, so an insertion shifts later ones: with keys at 0 s and 2 s, a
  // new key at 1 s becomes index 1 and the old index 1 becomes 2.
  A_Err (*AEGP_InsertKeyframe)(AEGP_StreamRefH streamH, AEGP_LTimeMode time_mode,
                               const A_Time* timePT, AEGP_KeyframeIndex* key_indexP);
  A_Err (*AEGP_SetKeyframeValue)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index,
                                 const AEGP_StreamValue2* valueP);
  // Sets both sides of the key at once, the incoming type first.
  A_Err (*AEGP_SetKeyframeInterpolation)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index,
                                         AEGP_KeyframeInterpolationType in_interp,
                                         AEGP_KeyframeInterpolationType out_interp);
};

struct AEGP_EffectSuite {
  static constexpr const char* kName = "AEGP Effect Suite";
  A_Err (*AEGP_GetNumInstalledEffects)(A_long* num_installed_effectsPL);
  // The null key (0) asks for the first installed effect.
  A_Err (*AEGP_GetNextInstalledEffect)(AEGP_InstalledEffectKey key,
                                       AEGP_InstalledEffectKey* next_keyPH);
  // match_nameZ holds AEGP_MAX_EFFECT_MATCH_NAME_SIZE bytes.
  A_Err (*AEGP_GetEffectMatchName)(AEGP_InstalledEffectKey installed_key, A_char* match_nameZ);
  // Needs the installed key, found by walking the installed effects and comparing match names.
  A_Err (*AEGP_ApplyEffect)(AEGP_PluginID plugin_id, AEGP_LayerH layerH,
                            AEGP_InstalledEffectKey installed_effect_key,
                            AEGP_EffectRefH* effect_refPH);
  // Releases the reference; the effect stays on the layer.
  A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effect_refH);
};

struct AEGP_LayerMaskSuite {
  static constexpr const char* kName = "AEGP Layer Mask Suite";
  A_Err (*AEGP_CreateNewMask)(AEGP_LayerH layerH, AEGP_MaskRefH* mask_refPH, A_long* mask_indexPL0);
  // Releases the reference; the mask stays on the layer.
  A_Err (*AEGP_DisposeMask)(AEGP_MaskRefH mask_refH);
  A_Err (*AEGP_SetMaskIsRotoBezier)(AEGP_MaskRefH mask_refH, A_Boolean is_roto_bezierB);
};

// The outline handle comes from a mask outline stream's value, so edits made here reach the mask
// once that value is set back on the stream.
struct AEGP_MaskOutlineSuite {
  static constexpr const char* kName = "AEGP Mask Outline Suite";
  // Inserts a vertex at the given position.
  A_Err (*AEGP_CreateVertex)(AEGP_MaskOutlineValH mask_outlineH, A_long position);
  A_Err (*AEGP_GetMaskOutlineVertexInfo)(AEGP_MaskOutlineValH mask_outlineH, A_long which_pointL,
                                         AEGP_MaskVertex* vertexP);
  A_Err (*AEGP_SetMaskOutlineVertexInfo)(AEGP_MaskOutlineValH mask_outlineH, A_long which_pointL,
                                         const AEGP_MaskVertex* vertexP);
};

}  // extern "C"
