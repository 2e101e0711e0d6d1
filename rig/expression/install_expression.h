// Setting a composed text on a host stream.
#pragma once

#include <optional>
#include <string>

#include "host/guards.h"
#include "host/rig_errors.h"

namespace chainrig {

// Sets the text as the stream's expression; the stream stays held. A text that did not fit its
// buffer sets nothing and stops the command with kErrTextTooLong.
void SetExpressionText(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       AEGP_StreamRefH stream, const std::optional<std::string>& text);

// Sets the text as the stream's expression, then releases the stream.
void InstallExpression(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       StreamRef& stream, const std::optional<std::string>& text);

}  // namespace chainrig
