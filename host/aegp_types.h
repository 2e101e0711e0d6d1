// The host's project interface types: handles, times, values and the enumerations the effect
// passes to the project suites.
#pragma once

#include "host/pf_types.h"

extern "C" {

using AEGP_PluginID = A_long;
using AEGP_GlobalRefcon = void*;
using AEGP_InstalledEffectKey = A_long;
using AEGP_KeyframeIndex = A_long;

// Handles belong to the host; the effect only passes them back.
struct AEGP_ProjectOpaque;
// These structs stay incomplete, so a handle cannot be dereferenced here. Each is a distinct type,
// so the compiler refuses a layer handle where a composition handle is expected.
struct AEGP_ItemOpaque;
struct AEGP_CompOpaque;
struct AEGP_LayerOpaque;
struct AEGP_EffectRefOpaque;
struct AEGP_StreamRefOpaque;
struct AEGP_MaskRefOpaque;
struct AEGP_MaskOutlineValOpaque;
using AEGP_ProjectH = AEGP_ProjectOpaque*;
using AEGP_ItemH = AEGP_ItemOpaque*;
using AEGP_CompH = AEGP_CompOpaque*;
using AEGP_LayerH = AEGP_LayerOpaque*;
using AEGP_EffectRefH = AEGP_EffectRefOpaque*;
using AEGP_StreamRefH = AEGP_StreamRefOpaque*;
using AEGP_MaskRefH = AEGP_MaskRefOpaque*;
using AEGP_MaskOutlineValH = AEGP_MaskOutlineValOpaque*;

// Seconds are value / scale, so 50 at scale 25 is 2 s. Convert to double before dividing: in
// integer arithmetic the unsigned scale makes value unsigned too, and -1 / 25 comes out as
// 171798691.
struct A_Time {
  A_long value;
  A_u_long scale;
};

struct A_Ratio {
  A_long num;
  A_u_long den;
};

// Alpha comes first, so a positional initializer reads alpha, red, green, blue.
struct AEGP_ColorVal {
  double alpha, red, green, blue;
};

struct AEGP_OneDVal {
  double value;
};
struct AEGP_TwoDVal {
  double x, y;
};
struct AEGP_ThreeDVal {
  double x, y, z;
};

// The members share storage and nothing here records which one is set, so the stream's kind has to
// decide. Writing one_d.value overwrites the bytes of three_d.x and leaves those of y and z as
// they were.
union AEGP_StreamVal2 {
  AEGP_OneDVal one_d;
  AEGP_TwoDVal two_d;
  AEGP_ThreeDVal three_d;
  AEGP_ColorVal color;
  AEGP_MaskOutlineValH mask;
};

// streamH doubles as the mark of a filled value: StreamValue disposes of it only when streamH is
// non-null, so the struct must start zeroed.
struct AEGP_StreamValue2 {
  AEGP_StreamRefH streamH;
  AEGP_StreamVal2 val;
};

struct AEGP_MaskVertex {
  double x, y;
  double tan_in_x, tan_in_y;
  double tan_out_x, tan_out_y;
};

struct AEGP_FootageInterp {
  A_long interlace;
  A_long alpha_mode;
  A_Ratio pixel_aspect_ratio;
  double native_fpsF;
  double conform_fpsF;
};

using PF_TransferMode = A_long;
// PF_TransferMode is plain A_long, not this enum, so a variable of it can also carry a mode that
// is not listed.
enum : PF_TransferMode { PF_Xfer_NORMAL = 0, PF_Xfer_ALPHA_ADD = 22 };
using AEGP_TransferFlags = A_long;
using AEGP_TrackMatte = A_long;
struct AEGP_LayerTransferMode {
  PF_TransferMode mode;
  AEGP_TransferFlags flags;
  AEGP_TrackMatte track_matte;
};

using AEGP_LTimeMode = A_long;
// For an unstretched layer starting at 2 s, composition time 5 s is layer time 3 s.
// ChangeStreamValue reads in composition time.
enum : AEGP_LTimeMode { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime = 1 };

using AEGP_LayerStream = A_long;
// The host receives these numbers as they are, so the gaps must stay and no entry may be
// renumbered.
enum : AEGP_LayerStream {
  AEGP_LayerStream_ANCHORPOINT = 0,
  AEGP_LayerStream_POSITION = 1,
  AEGP_LayerStream_SCALE = 2,
  AEGP_LayerStream_ROTATION = 3,
  AEGP_LayerStream_OPACITY = 4,
  AEGP_LayerStream_ROTATE_X = 8,
  AEGP_LayerStream_ROTATE_Y = 9,
  AEGP_LayerStream_ORIENTATION = 10,
  AEGP_LayerStream_ACCEPTS_SHADOWS = 22,
  AEGP_LayerStream_ACCEPTS_LIGHTS = 23,
  AEGP_LayerStream_AMBIENT_COEFF = 24,
  AEGP_LayerStream_DIFFUSE_COEFF = 25,
  AEGP_LayerStream_SPECULAR_INTENSITY = 26,
  AEGP_LayerStream_SPECULAR_SHININESS = 27,
  AEGP_LayerStream_CASTS_SHADOWS = 28,
  AEGP_LayerStream_LIGHT_TRANSMISSION = 29,
  AEGP_LayerStream_METAL = 30,
  AEGP_LayerStream_REFLECTION_INTENSITY = 43,
  AEGP_LayerStream_REFLECTION_SHARPNESS = 44,
  AEGP_LayerStream_REFLECTION_ROLLOFF = 45,
  AEGP_LayerStream_TRANSPARENCY_COEFF = 46,
  AEGP_LayerStream_TRANSPARENCY_ROLLOFF = 47,
  AEGP_LayerStream_INDEX_OF_REFRACTION = 48,
};

using AEGP_MaskStream = A_long;
enum : AEGP_MaskStream { AEGP_MaskStream_OUTLINE = 400 };

using AEGP_LayerFlags = A_long;
// Separate bits in one word: test with &, since an active 3D layer reads at least 0x801.
enum : AEGP_LayerFlags {
  AEGP_LayerFlag_VIDEO_ACTIVE = 0x1,
  AEGP_LayerFlag_MOTION_BLUR = 0x8,
  AEGP_LayerFlag_LAYER_IS_3D = 0x800,
};

using AEGP_ItemType = A_long;
enum : AEGP_ItemType {
  AEGP_ItemType_NONE = 0,
  AEGP_ItemType_FOLDER = 1,
  AEGP_ItemType_COMP = 2,
  AEGP_ItemType_SOLID = 3,
  AEGP_ItemType_FOOTAGE = 4,
};

using AEGP_KeyframeInterpolationType = A_long;
enum : AEGP_KeyframeInterpolationType {
  AEGP_KeyInterp_NONE = 0,
  AEGP_KeyInterp_LINEAR = 1,
  AEGP_KeyInterp_BEZIER = 2,
  AEGP_KeyInterp_HOLD = 3,
};

using AEGP_DynStreamFlags = A_long;
// A bit mask, not a bit position: 2 is bit 1.
enum : AEGP_DynStreamFlags { AEGP_DynStreamFlag_HIDDEN = 2 };

// Buffers for names and match names the host writes back, terminating zero included.
constexpr int AEGP_MAX_ITEM_NAME_SIZE = 260;
constexpr int AEGP_MAX_LAYER_NAME_SIZE = 260;
constexpr int AEGP_MAX_STREAM_MATCH_NAME_SIZE = 260;
constexpr int AEGP_MAX_EFFECT_MATCH_NAME_SIZE = 260;

}  // extern "C"
