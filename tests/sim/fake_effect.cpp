// A small effect written only to exercise the substitute host: it acquires suites, registers
// controls, touches the project, and on request leaks or misuses references on purpose.
#include <cstring>

#include "fake_effect_controls.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/suite_handler.h"
#include "host/suites.h"

namespace {

using chainrig::ErrorChain;
using chainrig::SuiteHandler;

// Lives in a host handle, which the host passes back as global_data with later commands, so the
// plug-in id outlasts the call that obtained it.
struct GlobalData {
  AEGP_PluginID pluginId;
};

// Needs the handle that GlobalSetup stored. A handle is a pointer to a pointer, hence the two
// dereferences; neither is checked.
AEGP_PluginID PluginId(PF_InData* in) {
  return static_cast<GlobalData*>(*in->global_data)->pluginId;
}

// The guard owns the handle until registration has succeeded. Detach then hands it to the host
// through global_data, and GlobalSetdown is the one to dispose of it.
PF_Err GlobalSetup(PF_InData* in, PF_OutData* out) {
  SuiteHandler handler(in->pica_basicP);
  const auto& handles = handler.Get<PF_HandleSuite1>(2);
  chainrig::HostHandle handle(handles);
  if (handle.Allocate(sizeof(GlobalData))) {
    auto* data = static_cast<GlobalData*>(handle.Lock());
    if (data != nullptr && handler.Get<AEGP_UtilitySuite>(11).AEGP_RegisterWithAEGP(
                               nullptr, "Fake", &data->pluginId) == PF_Err_NONE) {
      out->global_data = handle.Detach();
    }
  }
  // Announces the custom UI, which ParamsSetup registers and Event draws.
  out->out_flags = PF_OutFlag_CUSTOM_UI;
  return PF_Err_NONE;
}

// With Leak ticked the global handle is left allocated, so the host has a leak to find at
// shutdown. A null global_data means there is nothing to dispose of.
PF_Err GlobalSetdown(PF_InData* in, PF_ParamDef* params[]) {
  if (in->global_data != nullptr && params[fake::kLeak]->u.bd.value == 0) {
    SuiteHandler handler(in->pica_basicP);
    handler.Get<PF_HandleSuite1>(2).host_dispose_handle(in->global_data);
  }
  return PF_Err_NONE;
}

// Adds the controls in the order the host will number them, so this order has to match the fake::
// indices by which the other functions reach params and streams. The definition is cleared before
// each control, as flags or union fields left from the previous one would carry over.
PF_Err ParamsSetup(PF_InData* in, PF_OutData* out) {
  // The definition is taken by value, so the host gets the address of a copy; the index -1 appends
  // the control to the end.
  auto add = [&](PF_ParamDef def) { return in->inter.add_param(in->effect_ref, -1, &def); };
  PF_ParamDef def{};
  PF_Err err = PF_Err_NONE;

  def.param_type = PF_Param_CHECKBOX;
  std::strcpy(def.name, "About");
  def.ui_flags = PF_PUI_CONTROL | PF_PUI_STD_CONTROL_ONLY;
  def.ui_width = 250;
  def.ui_height = 35;
  def.u.bd.nameptr = "";
  if ((err = add(def)) != PF_Err_NONE) return err;
  PF_CustomUIInfo ui{};
  ui.events = PF_CustomEFlag_EFFECT;
  // The error is kept and returned at the end, so a refused UI does not stop the remaining
  // controls from being registered. An error from adding a control returns at once.
  const PF_Err uiErr = in->inter.register_ui(in->effect_ref, &ui);

  def = PF_ParamDef{};
  def.param_type = PF_Param_SLIDER;
  std::strcpy(def.name, "Width");
  // SUPERVISE asks the host to send PF_Cmd_USER_CHANGED_PARAM when the control changes; this is
  // what leads to CleanChange.
  def.flags = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;
  def.u.sd = {50, 1, 3000, 1, 100, 50};
  if ((err = add(def)) != PF_Err_NONE) return err;

  def = PF_ParamDef{};
  def.param_type = PF_Param_POPUP;
  std::strcpy(def.name, "Theme");
  // The separator "(-" counts as a choice, which makes four. Choices are numbered from 1, so the
  // default 2 is "Gradient" and "Palette" is 4.
  def.u.pd = {2, 4, 2, "Single|Gradient|(-|Palette"};
  if ((err = add(def)) != PF_Err_NONE) return err;

  def = PF_ParamDef{};
  def.param_type = PF_Param_COLOR;
  std::strcpy(def.name, "Tint");
  // PF_Pixel starts with alpha, so this is opaque with red 242, green 56 and blue 161.
  def.u.cd.value = def.u.cd.dephault = PF_Pixel{255, 242, 56, 161};
  if ((err = add(def)) != PF_Err_NONE) return err;

  def = PF_ParamDef{};
  def.param_type = PF_Param_FLOAT_SLIDER;
  std::strcpy(def.name, "Amount");
  def.u.fs_d.value = 100;
  def.u.fs_d.valid_min = 0;
  def.u.fs_d.valid_max = 100;
  def.u.fs_d.dephault = 100;
  if ((err = add(def)) != PF_Err_NONE) return err;

  for (const char* name : {"Locked", "Leak", "Misuse"}) {
    def = PF_ParamDef{};
    def.param_type = PF_Param_CHECKBOX;
    std::strcpy(def.name, name);
    def.u.bd.nameptr = "Enable";
    def.ui_flags = std::strcmp(name, "Locked") == 0 ? PF_PUI_DISABLED : 0;
    if ((err = add(def)) != PF_Err_NONE) return err;
  }

  def = PF_ParamDef{};
  def.param_type = PF_Param_BUTTON;
  def.flags = PF_ParamFlag_SUPERVISE;
  def.u.button_d.namesptr = "Build";
  if ((err = add(def)) != PF_Err_NONE) return err;

  def = PF_ParamDef{};
  def.param_type = PF_Param_COLOR;
  std::strcpy(def.name, "Shade");
  def.ui_flags = PF_PUI_DISABLED;
  def.u.cd.value = def.u.cd.dephault = PF_Pixel{255, 10, 20, 30};
  if ((err = add(def)) != PF_Err_NONE) return err;

  // One more than the controls added, because the input layer is parameter 0.
  out->num_params = fake::kCount + 1;
  return uiErr;
}

// Reads Width and hides Tint when it is above 100, releasing everything on every path.
PF_Err CleanChange(PF_InData* in, PF_OutData* out, PF_ParamDef* params[]) {
  SuiteHandler handler(in->pica_basicP);
  const auto& effects = handler.Get<AEGP_EffectSuite>(2);
  const auto& streams = handler.Get<AEGP_StreamSuite>(7);
  const auto& dynamic = handler.Get<AEGP_DynamicStreamSuite>(2);
  const AEGP_PluginID id = PluginId(in);
  // The guards below are declared after the suites and the chain they refer to. C++ destroys in
  // reverse order, so they go first, while both still exist.
  ErrorChain chain;
  chainrig::EffectRef effect(chain, effects);
  chainrig::StreamRef width(chain, streams);
  chainrig::StreamRef tint(chain, streams);
  chain.Call(handler.Get<AEGP_PFInterfaceSuite>(1).AEGP_GetNewEffectForEffect, id, in->effect_ref,
             effect.Out());
  chain.Call(streams.AEGP_GetNewEffectStreamByIndex, id, effect.Get(), fake::kWidth, width.Out());
  chain.Call(streams.AEGP_GetNewEffectStreamByIndex, id, effect.Get(), fake::kTint, tint.Out());
  {
    // The inner block ends the life of the value before the stream it was read from is released
    // below.
    chainrig::StreamValue value(chain, streams);
    const A_Time zero{0, 1};
    // The 1 asks for the value before expressions, so writing it back does not turn an
    // expression's result into the stored value.
    chain.Call(streams.AEGP_GetNewStreamValue, id, width.Get(), AEGP_LTimeMode_CompTime, &zero,
               A_Boolean{1}, value.Out());
    chain.Call(streams.AEGP_SetStreamValue, id, width.Get(), value.Out());
  }
  // The first flag says the change is not undoable, the second whether to hide: a Width of 100
  // leaves Tint visible, 101 hides it.
  chain.Call(dynamic.AEGP_SetDynamicStreamFlag, tint.Get(), AEGP_DynStreamFlag_HIDDEN, A_Boolean{0},
             A_Boolean{params[fake::kWidth]->u.sd.value > 100});
  // Released by hand, because destructors would run only after chain.Result() had been evaluated
  // for the return.
  effect.Release();
  width.Release();
  tint.Release();
  in->utils->ansi.sprintf(out->return_msg, "Width %d", params[fake::kWidth]->u.sd.value);
  return chain.Result();
}

// Leaves behind one of each thing the host should track: a suite, an effect reference, a stream
// reference, a stream value and a memory handle. It uses raw calls since the guards would clean
// up, and it returns no error, so the leaks are the only trace.
PF_Err LeakOnPurpose(PF_InData* in) {
  const void* raw = nullptr;
  in->pica_basicP->AcquireSuite(AEGP_StreamSuite::kName, 9, &raw);  // never released
  const auto& streams = *static_cast<const AEGP_StreamSuite*>(raw);
  SuiteHandler handler(in->pica_basicP);
  const AEGP_PluginID id = PluginId(in);
  AEGP_EffectRefH effect = nullptr;
  AEGP_StreamRefH stream = nullptr;
  AEGP_StreamValue2 value{};
  const A_Time zero{0, 1};
  handler.Get<AEGP_PFInterfaceSuite>(1).AEGP_GetNewEffectForEffect(id, in->effect_ref, &effect);
  streams.AEGP_GetNewEffectStreamByIndex(id, effect, fake::kAmount, &stream);
  streams.AEGP_GetNewStreamValue(id, stream, AEGP_LTimeMode_CompTime, &zero, 1, &value);
  // The returned handle is dropped, so nothing could free it later.
  handler.Get<PF_HandleSuite1>(2).host_new_handle(16);
  return PF_Err_NONE;
}

// Makes two mistakes for the host to notice: a stream disposed of twice, and the host's sprintf
// writing to a buffer other than return_msg. The error of the second disposal is what the caller
// gets.
PF_Err MisuseOnPurpose(PF_InData* in) {
  SuiteHandler handler(in->pica_basicP);
  const auto& effects = handler.Get<AEGP_EffectSuite>(2);
  const auto& streams = handler.Get<AEGP_StreamSuite>(7);
  const AEGP_PluginID id = PluginId(in);
  AEGP_EffectRefH effect = nullptr;
  AEGP_StreamRefH stream = nullptr;
  handler.Get<AEGP_PFInterfaceSuite>(1).AEGP_GetNewEffectForEffect(id, in->effect_ref, &effect);
  streams.AEGP_GetNewEffectStreamByIndex(id, effect, fake::kWidth, &stream);
  effects.AEGP_DisposeEffect(effect);
  streams.AEGP_DisposeStream(stream);
  PF_Err err = streams.AEGP_DisposeStream(stream);  // the second release is the misuse
  char own[64];
  in->utils->ansi.sprintf(own, "%s", "not the message buffer");
  return err;
}

// Builds a little rig-like project through the project suites.
PF_Err Build(PF_InData* in) {
  // Streams and dynamic streams are taken here at versions 9 and 5, where CleanChange takes 7 and
  // 2, so the host has to serve both.
  SuiteHandler handler(in->pica_basicP);
  const auto& pfi = handler.Get<AEGP_PFInterfaceSuite>(1);
  const auto& util = handler.Get<AEGP_UtilitySuite>(11);
  const auto& layers = handler.Get<AEGP_LayerSuite>(13);
  const auto& comps = handler.Get<AEGP_CompSuite>(11);
  const auto& items = handler.Get<AEGP_ItemSuite>(13);
  const auto& footage = handler.Get<AEGP_FootageSuite>(11);
  const auto& streams = handler.Get<AEGP_StreamSuite>(9);
  const auto& dynamic = handler.Get<AEGP_DynamicStreamSuite>(5);
  const auto& keys = handler.Get<AEGP_KeyframeSuite>(4);
  const auto& effects = handler.Get<AEGP_EffectSuite>(2);
  const auto& masks = handler.Get<AEGP_LayerMaskSuite>(5);
  const auto& outlines = handler.Get<AEGP_MaskOutlineSuite>(3);
  const AEGP_PluginID id = PluginId(in);
  ErrorChain chain;

  AEGP_LayerH pathLayer = nullptr;
  AEGP_CompH comp = nullptr;
  AEGP_ItemH folder = nullptr, compItem = nullptr, nullSource = nullptr;
  AEGP_CompH precomp = nullptr;
  AEGP_LayerH point = nullptr, solid = nullptr;
  A_long m = -1;
  A_Time duration{};
  A_Ratio par{};
  chain.Call(util.AEGP_StartUndoGroup, "Fake");
  chain.Call(pfi.AEGP_GetEffectLayer, in->effect_ref, &pathLayer);
  // Read before the null is created, since a new layer goes on top and shifts this one down. The
  // reorder further on relies on the old index.
  chain.Call(layers.AEGP_GetLayerIndex, pathLayer, &m);
  chain.Call(layers.AEGP_GetLayerParentComp, pathLayer, &comp);
  chain.Call(layers.AEGP_SetLayerName, pathLayer, "Fake [TAG1]");
  chain.Call(layers.AEGP_SetLayerFlag, pathLayer, AEGP_LayerFlag_VIDEO_ACTIVE, A_Boolean{0});
  chain.Call(items.AEGP_CreateNewFolder, "Fake", nullptr, &folder);
  chain.Call(comps.AEGP_GetItemFromComp, comp, &compItem);
  chain.Call(items.AEGP_GetItemDuration, compItem, &duration);
  chain.Call(items.AEGP_GetItemPixelAspectRatio, compItem, &par);
  // 29970 over 1000 is 29.97 frames per second.
  const A_Ratio rate{29970, 1000};
  chain.Call(comps.AEGP_CreateComp, folder, "Strip", 300, 40, &par, &duration, &rate, &precomp);
  const A_Time zero{0, 1};
  chain.Call(comps.AEGP_CreateNullInComp, "0", comp, &zero, &point);
  chain.Call(layers.AEGP_GetLayerSourceItem, point, &nullSource);
  // A null's source is a solid item, so the call for solids can resize it.
  chain.Call(footage.AEGP_SetSolidDimensions, nullSource, A_Boolean{0}, 50, 50);
  // With the path layer at m = 0, the new null takes index 0 and pushes the path layer to 1.
  // Moving the null to m + 1 = 1 puts it directly below the path layer, which returns to 0.
  chain.Call(layers.AEGP_ReorderLayer, point, m + 1);
  chain.Call(layers.AEGP_SetLayerFlag, point, AEGP_LayerFlag_LAYER_IS_3D, A_Boolean{1});
  chain.Call(items.AEGP_SetItemParentFolder, nullSource, folder);
  {
    chainrig::StreamRef position(chain, streams);
    chainrig::StreamValue value(chain, streams);
    chain.Call(streams.AEGP_GetNewLayerStream, id, point, AEGP_LayerStream_POSITION,
               position.Out());
    chain.Call(streams.AEGP_GetNewStreamValue, id, position.Get(), AEGP_LTimeMode_CompTime, &zero,
               A_Boolean{1}, value.Out());
    // Only the numbers are replaced; the rest of the value stays as the host filled it in, which
    // the write back uses.
    value.Get().val.three_d = {10, 20, 30};
    chain.Call(streams.AEGP_SetStreamValue, id, position.Get(), value.Out());
  }
  // Alpha comes first, so this is opaque red.
  const AEGP_ColorVal red{1, 1, 0, 0};
  chain.Call(comps.AEGP_CreateSolidInComp, "Segment 1", 300, 40, &red, precomp, &zero, &solid);
  {
    chainrig::MaskRef mask(chain, masks);
    chainrig::StreamRef path(chain, streams);
    chain.Call(masks.AEGP_CreateNewMask, solid, mask.Out(), nullptr);
    chain.Call(streams.AEGP_GetNewMaskStream, id, mask.Get(), AEGP_MaskStream_OUTLINE, path.Out());
    chain.Call(masks.AEGP_SetMaskIsRotoBezier, mask.Get(), A_Boolean{0});
    // Two keys, at 0 s and 2 s, take the mask from a rectangle of no width to the full 300 by 40
    // solid. The value is declared inside the loop, so each pass disposes of its own.
    for (int k = 0; k < 2 && chain.Ok(); ++k) {
      const A_Time t{k * 2, 1};
      AEGP_KeyframeIndex index = -1;
      chainrig::StreamValue value(chain, streams);
      chain.Call(keys.AEGP_InsertKeyframe, path.Get(), AEGP_LTimeMode_CompTime, &t, &index);
      chain.Call(streams.AEGP_GetNewStreamValue, id, path.Get(), AEGP_LTimeMode_CompTime, &t,
                 A_Boolean{1}, value.Out());
      for (A_long v = 0; v < 4 && chain.Ok(); ++v) {
        // The vertices are created on the first pass only. At 2 s the outline read back already
        // holds the four from the first key, and creating them again would make eight.
        if (k == 0) {
          chain.Call(outlines.AEGP_CreateVertex, value.Get().val.mask, v);
        }
        AEGP_MaskVertex vertex{};
        // Read first so that the vertex keeps its other fields when x and y are replaced.
        chain.Call(outlines.AEGP_GetMaskOutlineVertexInfo, value.Get().val.mask, v, &vertex);
        // At the first key x is 0 throughout, giving (0, 0), (0, 0), (0, 40), (0, 40). At the
        // second, vertices 1 and 2 move to 300, giving (0, 0), (300, 0), (300, 40), (0, 40).
        vertex.x = (k == 1 && (v == 1 || v == 2)) ? 300 : 0;
        vertex.y = (v >= 2) ? 40 : 0;
        chain.Call(outlines.AEGP_SetMaskOutlineVertexInfo, value.Get().val.mask, v, &vertex);
      }
      chain.Call(keys.AEGP_SetKeyframeValue, path.Get(), index, value.Out());
      chain.Call(keys.AEGP_SetKeyframeInterpolation, path.Get(), index, AEGP_KeyInterp_BEZIER,
                 AEGP_KeyInterp_BEZIER);
    }
    chain.Call(streams.AEGP_SetExpression, id, path.Get(), "valueAtTime(time);");
  }
  // The material walk: root group, then "ADBE Material Options Group", then the property.
  {
    chainrig::StreamRef root(chain, streams);
    A_long groups = 0;
    chain.Call(dynamic.AEGP_GetNewStreamRefForLayer, id, point, root.Out());
    chain.Call(dynamic.AEGP_GetNumStreamsInGroup, root.Get(), &groups);
    for (A_long g = 0; g < groups && chain.Ok(); ++g) {
      chainrig::StreamRef group(chain, streams);
      // Starts empty, so a name that could not be read matches nothing. The inner loop reuses the
      // buffer, which is fine once the group has been recognized.
      char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE] = {};
      chain.Call(dynamic.AEGP_GetNewStreamRefByIndex, id, root.Get(), g, group.Out());
      chain.Call(dynamic.AEGP_GetMatchName, group.Get(), name);
      if (std::strcmp(name, "ADBE Material Options Group") != 0) continue;
      A_long n = 0;
      chain.Call(dynamic.AEGP_GetNumStreamsInGroup, group.Get(), &n);
      for (A_long c = 0; c < n && chain.Ok(); ++c) {
        chainrig::StreamRef child(chain, streams);
        chain.Call(dynamic.AEGP_GetNewStreamRefByIndex, id, group.Get(), c, child.Out());
        chain.Call(dynamic.AEGP_GetMatchName, child.Get(), name);
        if (std::strcmp(name, "ADBE Appears in Reflections") == 0) {
          // Filled in by hand rather than read from the stream, so there is no host value to
          // dispose of.
          AEGP_StreamValue2 v{};
          v.val.one_d.value = 2;
          chain.Call(streams.AEGP_SetStreamValue, id, child.Get(), &v);
        }
      }
    }
  }
  // A corner pin found by walking the installed effects.
  {
    A_long count = 0;
    // Key 0 serves twice: as the start of the walk, from which the host gives the first effect,
    // and as the sign that nothing was found.
    AEGP_InstalledEffectKey key = 0, found = 0;
    chain.Call(effects.AEGP_GetNumInstalledEffects, &count);
    for (A_long i = 0; i < count && chain.Ok() && found == 0; ++i) {
      char name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE] = {};
      chain.Call(effects.AEGP_GetNextInstalledEffect, key, &key);
      chain.Call(effects.AEGP_GetEffectMatchName, key, name);
      if (std::strcmp(name, "CC Power Pin") == 0) found = key;
    }
    // If the host does not list the pin, the step is skipped without an error.
    if (found != 0) {
      chainrig::EffectRef pin(chain, effects);
      chainrig::StreamRef corner(chain, streams);
      chain.Call(effects.AEGP_ApplyEffect, id, point, found, pin.Out());
      chain.Call(streams.AEGP_GetNewEffectStreamByIndex, id, pin.Get(), 2, corner.Out());
      chain.Call(streams.AEGP_SetExpression, id, corner.Get(), "[1, 2];");
    }
  }
  // The blocks above have ended, so their stream, mask and effect references are gone before the
  // undo group closes.
  chain.Call(util.AEGP_EndUndoGroup);
  return chain.Result();
}

// Asks for the input over the same area and time as the output, then reports its rectangles as the
// effect's own, since the render is a plain copy. The checkout id 0 used here is the one
// SmartRender fetches pixels by.
PF_Err SmartPreRender(PF_InData* in, PF_PreRenderExtra* extra) {
  PF_CheckoutResult result{};
  const PF_Err err =
      extra->cb->checkout_layer(in->effect_ref, 0, 0, &extra->input->output_request,
                                in->current_time, in->time_step, in->time_scale, &result);
  if (err == PF_Err_NONE) {
    extra->output->result_rect = result.result_rect;
    extra->output->max_result_rect = result.max_result_rect;
  }
  return err;
}

PF_Err SmartRender(PF_InData* in, PF_ParamDef* params[], PF_SmartRenderExtra* extra) {
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  ErrorChain chain;
  chain.Call(extra->cb->checkout_layer_pixels, in->effect_ref, 0, &input);
  chain.Call(extra->cb->checkout_output, in->effect_ref, &output);
  chain.Call(in->utils->copy, in->effect_ref, input, output, nullptr, nullptr);
  // With Leak ticked the input pixels stay checked out, which gives the host a leak on the render
  // path too.
  if (params[fake::kLeak]->u.bd.value == 0) {
    chain.Release(extra->cb->checkin_layer_pixels, in->effect_ref, 0);
  }
  return chain.Result();
}

// Draws a small solid-colored image at the corner of the control's frame. Other events return
// without touching evt_out_flags, so the host does not take them as handled.
PF_Err Event(PF_InData* in, PF_EventExtra* extra) {
  if (extra->e_type != PF_Event_DRAW) return PF_Err_NONE;
  SuiteHandler handler(in->pica_basicP);
  const auto& draw = handler.Get<DRAWBOT_DrawbotSuite1>(1);
  const auto& supplier = handler.Get<DRAWBOT_SupplierSuite1>(1);
  const auto& surface = handler.Get<DRAWBOT_SurfaceSuite1>(1);
  ErrorChain chain;
  DRAWBOT_DrawRef ref = nullptr;
  DRAWBOT_SupplierRef sup = nullptr;
  DRAWBOT_SurfaceRef surf = nullptr;
  chain.Call(handler.Get<PF_EffectCustomUISuite1>(1).PF_GetDrawingReference, extra->contextH, &ref);
  chain.Call(draw.GetSupplier, ref, &sup);
  chain.Call(draw.GetSurface, ref, &surf);
  if (chain.Ok()) {
    chainrig::HostHandle pixels(handler.Get<PF_HandleSuite1>(2));
    // Four by two pixels of four bytes make 32 bytes, with 16 to a row, the stride passed to
    // NewImageFromBuffer.
    auto* bgra = static_cast<unsigned char*>(pixels.Allocate(4 * 2 * 4) ? pixels.Lock() : nullptr);
    if (bgra != nullptr) {
      for (int i = 0; i < 8; ++i) {
        const unsigned char px[4] = {10, 20, 250, 255};  // blue, green, red, alpha
        std::memcpy(bgra + i * 4, px, 4);
      }
      DRAWBOT_ImageRef image = nullptr;
      chain.Call(supplier.NewImageFromBuffer, sup, 4, 2, 16, kDRAWBOT_PixelLayout_32BGRA_Straight,
                 bgra, &image);
      const DRAWBOT_PointF32 origin{static_cast<float>(extra->effect_win.current_frame.left),
                                    static_cast<float>(extra->effect_win.current_frame.top)};
      chain.Call(surface.DrawImage, surf, image, &origin, 1.0f);
      // The image is released while the pixel buffer behind it still exists; the guard frees the
      // buffer only at the end of the enclosing block.
      if (image != nullptr) chain.Release(supplier.ReleaseObject, image);
    }
  }
  if (chain.Ok()) extra->evt_out_flags = PF_EO_HANDLED_EVENT;
  return chain.Result();
}

// The command decides what extra points to, so each cast is valid only under its own case.
PF_Err Dispatch(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                PF_LayerDef* output, void* extra) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
      return GlobalSetup(in, out);
    case PF_Cmd_GLOBAL_SETDOWN:
      return GlobalSetdown(in, params);
    case PF_Cmd_PARAMS_SETUP:
      return ParamsSetup(in, out);
    case PF_Cmd_ABOUT: {
      char longText[300];
      // 299 letters and the terminator. With the 11 characters of "Fake, v1.2" and the carriage
      // return, the whole message is 310 long, a test of how the host's sprintf treats a long
      // text.
      std::memset(longText, 'x', sizeof longText - 1);
      longText[sizeof longText - 1] = '\0';
      in->utils->ansi.sprintf(out->return_msg, "%s, v%d.%d\r%s", "Fake", 1, 2, longText);
      return PF_Err_NONE;
    }
    case PF_Cmd_USER_CHANGED_PARAM:
      switch (static_cast<PF_UserChangedParamExtra*>(extra)->param_index) {
        case fake::kLeak:
          return LeakOnPurpose(in);
        case fake::kMisuse:
          return MisuseOnPurpose(in);
        case fake::kBuild:
          return Build(in);
        // A change to any control but Leak, Misuse and Build ends up here, not just one to Width.
        default:
          return CleanChange(in, out, params);
      }
    case PF_Cmd_RENDER:
      return in->utils->copy(in->effect_ref, &params[0]->u.ld, output, nullptr, nullptr);
    case PF_Cmd_SMART_PRE_RENDER:
      return SmartPreRender(in, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER:
      return SmartRender(in, params, static_cast<PF_SmartRenderExtra*>(extra));
    case PF_Cmd_EVENT:
      return Event(in, static_cast<PF_EventExtra*>(extra));
    default:
      return PF_Err_NONE;
  }
}

}  // namespace

// The host finds this function by name, hence C linkage and default visibility. No exception may
// cross into the host, so both handlers turn one into an error code: a HostError keeps its own,
// anything else becomes PF_Err_INTERNAL_STRUCT_DAMAGED.
extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in,
                                                                        PF_OutData* out,
                                                                        PF_ParamDef* params[],
                                                                        PF_LayerDef* output,
                                                                        void* extra) {
  try {
    return Dispatch(cmd, in, out, params, output, extra);
  } catch (const chainrig::HostError& error) {
    return error.code;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}
