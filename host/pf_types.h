// The host's effect interface as the effect relies on it: basic types, commands, error codes,
// the per-call records and the callbacks they carry. Our own definitions, named as the host names
// them, so that the effect builds against the substitute host and the real one alike.
#pragma once

#include <cstdint>

extern "C" {

using A_long = int32_t;
using A_u_long = uint32_t;
using A_short = int16_t;
using A_u_short = uint16_t;
using A_char = char;
using A_Boolean = uint8_t;
using A_u_longlong = uint64_t;
using A_Err = int32_t;
using PF_Err = int32_t;
using PF_Cmd = int32_t;
using PF_ParamIndex = A_long;
using PF_Boolean = A_Boolean;
using SPErr = int32_t;

// Zero alone means success, which is what ErrorChain tests. A code does not pin down its cause:
// the rig also returns OUT_OF_MEMORY for a text too long for its buffer, and SuiteHandler throws
// BAD_CALLBACK_PARAM for a suite it cannot get.
enum : PF_Err {
  PF_Err_NONE = 0,
  PF_Err_OUT_OF_MEMORY = 4,
  PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
  PF_Err_INVALID_INDEX = 513,
  PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
  PF_Err_INVALID_CALLBACK = 515,
  PF_Err_BAD_CALLBACK_PARAM = 516,
};

// The command decides what the entry point's untyped extra points to: PF_UserChangedParamExtra for
// 13, PF_EventExtra for 15, PF_PreRenderExtra for 23 and PF_SmartRenderExtra for 24. Casting
// before checking the command would read the wrong record.
enum : PF_Cmd {
  PF_Cmd_ABOUT = 0,
  PF_Cmd_GLOBAL_SETUP = 1,
  PF_Cmd_GLOBAL_SETDOWN = 3,
  PF_Cmd_PARAMS_SETUP = 4,
  PF_Cmd_SEQUENCE_SETUP = 5,
  PF_Cmd_FRAME_SETUP = 10,
  PF_Cmd_RENDER = 11,
  PF_Cmd_USER_CHANGED_PARAM = 13,
  PF_Cmd_UPDATE_PARAMS_UI = 14,
  PF_Cmd_EVENT = 15,
  PF_Cmd_SMART_PRE_RENDER = 23,
  PF_Cmd_SMART_RENDER = 24,
};

// Host memory handle: a pointer to the host's pointer to the block.
using PF_Handle = void**;
// Opaque per-instance reference the host hands to every callback.
struct PF_ProgressInfo;
using PF_ProgPtr = PF_ProgressInfo*;

struct PF_Pixel {
  uint8_t alpha, red, green, blue;
};

// Right and bottom lie just outside the area, so width is right - left: 0 to 1920 covers 1920
// pixels.
struct PF_Rect {
  A_long left, top, right, bottom;
};
using PF_LRect = PF_Rect;

// Step from row to row by rowbytes, counted in bytes, because rows may be padded: 100 eight-bit
// pixels fill 400 bytes, yet rowbytes can be larger. In deeper color modes data points to wider
// pixels despite its type.
struct PF_EffectWorld {
  A_long world_flags;
  PF_Pixel* data;
  A_long rowbytes;
  A_long width;
  A_long height;
  PF_Rect extent_hint;
};
using PF_LayerDef = PF_EffectWorld;

// --- Parameters ------------------------------------------------------------------------------

enum : A_long {
  // Group starts and ends are parameters too and take up an index, so adding one shifts the
  // indices after it.
  PF_Param_LAYER = 0,
  PF_Param_SLIDER = 1,
  PF_Param_CHECKBOX = 4,
  PF_Param_COLOR = 5,
  PF_Param_POPUP = 7,
  PF_Param_FLOAT_SLIDER = 10,
  PF_Param_GROUP_START = 13,
  PF_Param_GROUP_END = 14,
  PF_Param_BUTTON = 15,
};
using PF_ParamType = A_long;

enum : A_long {
  PF_ParamFlag_CANNOT_TIME_VARY = 0x2,
  // Without this flag the host sends no USER_CHANGED_PARAM for the parameter.
  PF_ParamFlag_SUPERVISE = 0x40,
};
enum : A_long {
  // Goes into ui_flags. It has the same value as PF_ParamFlag_CANNOT_TIME_VARY, which goes into
  // flags, and the compiler does not notice a mix-up.
  PF_PUI_CONTROL = 0x2,
  PF_PUI_STD_CONTROL_ONLY = 0x4,
  PF_PUI_DISABLED = 0x20,
};
enum : A_short {
  PF_ValueDisplayFlag_NONE = 0,
  PF_ValueDisplayFlag_PERCENT = 1,
};

// Excludes the terminating zero, unlike the AEGP name sizes; PF_ParamDef adds one for it.
constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;

// The valid range bounds what can be entered, the slider range only what dragging reaches, so the
// slider range should lie within the valid one.
struct PF_SliderDef {
  A_long value;
  A_long valid_min, valid_max;
  A_long slider_min, slider_max;
  A_long dephault;
};

// The value is a double but its limits and default are floats: a default of 0.1 is stored as about
// 0.10000000149, so comparing it with the double 0.1 for equality fails.
struct PF_FloatSliderDef {
  double value;
  double phase;
  A_char value_desc[32];
  float valid_min, valid_max;
  float slider_min, slider_max;
  float dephault;
  A_short precision;
  A_short display_flags;
  A_long fs_flags;
  float curve_tolerance;
};

struct PF_CheckBoxDef {
  A_long value;
  A_long dephault;
  const A_char* nameptr;  // label beside the box
};

struct PF_ColorDef {
  PF_Pixel value;
  PF_Pixel dephault;
};

// Choices count from 1. For "A|B|C" num_choices is 3, and value and dephault run from 1 to 3.
struct PF_PopupDef {
  A_long value;
  A_short num_choices;
  A_short dephault;
  const A_char* namesptr;  // items separated by '|'
};

struct PF_ButtonDef {
  A_long value;
  const A_char* namesptr;  // button label
};

// param_type selects the member: ld for LAYER, sd for SLIDER, bd for CHECKBOX, cd for COLOR, pd
// for POPUP, fs_d for FLOAT_SLIDER, button_d for BUTTON. The group types have none.
union PF_ParamDefUnion {
  PF_LayerDef ld;
  PF_SliderDef sd;
  PF_FloatSliderDef fs_d;
  PF_CheckBoxDef bd;
  PF_ColorDef cd;
  PF_PopupDef pd;
  PF_ButtonDef button_d;
};

// Both names share one integer, so writing change_flags overwrites id.
union PF_ParamDefUU {
  A_long id;
  A_long change_flags;
};

struct PF_ParamDef {
  PF_ParamDefUU uu;
  A_long ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  A_long flags;
  PF_ParamDefUnion u;
};
using PF_ParamList = PF_ParamDef**;

// --- Custom UI -------------------------------------------------------------------------------

enum : A_long { PF_CustomEFlag_EFFECT = 4 };

struct PF_CustomUIInfo {
  A_long events;
  A_short comp_ui_width, comp_ui_height;
  A_long comp_ui_alignment;
  A_short layer_ui_width, layer_ui_height;
  A_long layer_ui_alignment;
  A_short preview_ui_width, preview_ui_height;
  A_long preview_ui_alignment;
};

// --- Callbacks -------------------------------------------------------------------------------

struct PF_InteractCallbacks {
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
};

struct PF_ANSICallbacks {
  // Takes no buffer size, so the caller must keep the formatted text within the buffer; for
  // return_msg that is 255 characters and the zero. Argument types must match the format.
  A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
  double (*pow)(double x, double y);
  double (*sqrt)(double x);
};

struct PF_UtilCallbacks {
  PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
                 PF_Rect* dst_r);
  PF_ANSICallbacks ansi;
};

// --- Basic suite -----------------------------------------------------------------------------

struct SPBasicSuite {
  // A successful acquire is owed one ReleaseSuite with the same name and version; SuiteHandler
  // pays it in its destructor.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
};

// --- Per-call records ------------------------------------------------------------------------

struct PF_SpecVersion {
  A_short major;
  A_short minor;
};

// current_time and time_step count in units of 1 / time_scale seconds: 50 at scale 25 is 2 s.
// global_data is the handle the effect left in PF_OutData at global setup.
struct PF_InData {
  PF_InteractCallbacks inter;
  PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  PF_SpecVersion version;
  PF_Handle global_data;
  A_long current_time;
  A_long time_step;
  A_u_long time_scale;
  A_long width, height;
  SPBasicSuite* pica_basicP;
};

enum : A_long {
  PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1L << 8,
  // Custom UI needs this flag as well as the register_ui call.
  PF_OutFlag_CUSTOM_UI = 1L << 15,
  PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
  // Needed for the host to send UPDATE_PARAMS_UI.
  PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1L << 26,
};
enum : A_long {
  // Goes into out_flags2, a separate word from out_flags. With it the host can send
  // SMART_PRE_RENDER and SMART_RENDER in place of RENDER.
  PF_OutFlag2_SUPPORTS_SMART_RENDER = 1L << 10,
  PF_OutFlag2_FLOAT_COLOR_AWARE = 1L << 12,
};

constexpr int PF_MAX_RETURN_MSG_LEN = 256;  // the message buffer, terminating zero included

struct PF_OutData {
  A_u_long my_version;
  PF_Handle global_data;
  // Counts the input layer, which is parameter 0, along with those the effect adds.
  A_long num_params;
  A_long out_flags;
  A_long out_flags2;
  A_char return_msg[PF_MAX_RETURN_MSG_LEN];
};

// --- Command extras --------------------------------------------------------------------------

struct PF_UserChangedParamExtra {
  // The position in the parameter list, not the id in PF_ParamDefUU.
  PF_ParamIndex param_index;
};

struct PF_Context;
using PF_ContextH = PF_Context**;

enum : A_long {
  PF_Event_NEW_CONTEXT = 0,
  PF_Event_DO_CLICK = 2,
  PF_Event_DRAG = 3,
  PF_Event_DRAW = 4
};
using PF_EventType = A_long;
enum : A_long { PF_EA_NONE = 0, PF_EA_PARAM_TITLE = 1, PF_EA_CONTROL = 2 };
// Set in evt_out_flags to tell the host that the effect has dealt with the event.
enum : A_long { PF_EO_NONE = 0, PF_EO_HANDLED_EVENT = 1 };

struct PF_EffectWindowInfo {
  PF_ParamIndex index;
  A_long area;
  PF_Rect current_frame;
};

struct PF_EventExtra {
  PF_ContextH contextH;
  PF_EventType e_type;
  PF_EffectWindowInfo effect_win;
  A_long evt_out_flags;
};

struct PF_RenderRequest {
  PF_LRect rect;
  A_long field;
  A_long channel_mask;
  PF_Boolean preserve_rgb_of_zero_alpha;
};

// result_rect covers what this request yields, max_result_rect the most the layer could yield for
// any request.
struct PF_CheckoutResult {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
};

struct PF_PreRenderInput {
  PF_RenderRequest output_request;
};

struct PF_PreRenderOutput {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
};

struct PF_PreRenderCallbacks {
  // The effect picks checkout_idL, distinct for each checkout; the smart render callbacks take the
  // same number to find the layer again.
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                           const PF_RenderRequest* req, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_CheckoutResult* checkout_result);
};

struct PF_PreRenderExtra {
  PF_PreRenderInput* input;
  PF_PreRenderOutput* output;
  PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderCallbacks {
  // Valid for an id checked out during the pre-render. The pixels belong to the host and go back
  // through checkin_layer_pixels.
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                  PF_EffectWorld** pixels);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
};

struct PF_SmartRenderExtra {
  PF_SmartRenderCallbacks* cb;
};

// The effect's one exported function.
using PF_EntryPointFunc = PF_Err (*)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                     PF_ParamDef* params[], PF_LayerDef* output, void* extra);

}  // extern "C"
