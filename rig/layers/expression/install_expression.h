// Setting a composed text on a host stream.
#pragma once

#include <optional>
#include <string>

#include "host/guards.h"

namespace chainrig {

// The error for a text that did not fit its buffer: nothing is set, and the command stops.
inline constexpr PF_Err kErrTextTooLong = PF_Err_OUT_OF_MEMORY;

// Sets the text as the stream's expression; the stream stays held.
void SetExpressionText(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       AEGP_StreamRefH stream, const std::optional<std::string>& text);

// Sets the text as the stream's expression, then releases the stream.
void InstallExpression(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       StreamRef& stream, const std::optional<std::string>& text);

}  // namespace chainrig
