// The effect passes its input through unchanged on both of the host's render paths.
#include "host/error_chain.h"
#include "shell/command.h"
#include "shell/rect_union.h"

namespace chainrig {
namespace {
// Names the input checkout made in SmartPreRender; SmartRender must pass the same number to fetch
// those pixels and to check them in.
constexpr A_long kInputCheckout = 0;
}

PF_Err Render(const CommandArgs& args) {
  return args.in_data->utils->copy(args.in_data->effect_ref, &args.params[0]->u.ld, args.output,
                                   nullptr, nullptr);
}

PF_Err SmartPreRender(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  auto* extra = static_cast<PF_PreRenderExtra*>(args.extra);
  // The input is asked for exactly the area wanted of the output, since each output pixel comes
  // from the same input pixel. An effect that reads neighbouring pixels would have to widen this.
  const PF_RenderRequest request = extra->input->output_request;
  PF_CheckoutResult checkout{};
  const PF_Err err = extra->cb->checkout_layer(in_data->effect_ref, 0, kInputCheckout, &request,
                                               in_data->current_time, in_data->time_step,
                                               in_data->time_scale, &checkout);
  if (err == PF_Err_NONE) {
    // An output rectangle that is still empty takes the input's; one that already has an area only
    // grows.
    UnionRect(checkout.result_rect, extra->output->result_rect);
    UnionRect(checkout.max_result_rect, extra->output->max_result_rect);
  }
  return err;
}

PF_Err SmartRender(const CommandArgs& args) {
  PF_InData* in_data = args.in_data;
  auto* extra = static_cast<PF_SmartRenderExtra*>(args.extra);
  ErrorChain chain;
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  chain.Call(extra->cb->checkout_layer_pixels, in_data->effect_ref, kInputCheckout, &input);
  chain.Call(extra->cb->checkout_output, in_data->effect_ref, &output);
  chain.Call(in_data->utils->copy, in_data->effect_ref, input, output, nullptr, nullptr);
  // Comes after the copy, which still reads the pixels this gives back.
  chain.Release(extra->cb->checkin_layer_pixels, in_data->effect_ref, kInputCheckout);
  return chain.Result();
}

}  // namespace chainrig
