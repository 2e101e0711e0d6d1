/*
 * Passes a composed text to the host through the caller's ErrorChain, turning a missing text into
 * a chain error first.
 */
#include "rig/expression/install_expression.h"

namespace chainrig {

void SetExpressionText(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       AEGP_StreamRefH stream, const std::optional<std::string>& text) {
  // The order matters: after an earlier failure a missing text is not reported, and text is
  // dereferenced only once it is known to exist.
  if (chain.Ok() && chain.Require(text.has_value(), kErrTextTooLong)) {
    chain.Call(streams.AEGP_SetExpression, pluginId, stream, text->c_str());
  }
}

void InstallExpression(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       StreamRef& stream, const std::optional<std::string>& text) {
  SetExpressionText(chain, streams, pluginId, stream.Get(), text);
  stream.Release();
}

}  // namespace chainrig
