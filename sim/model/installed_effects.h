// The host's own effects the substitute host offers, with the parameters each one brings.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/aegp_types.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

// Effects installed in every host besides those a scene asks for, so that a walk of the installed
// effects passes effects it does not want.
const std::vector<std::string>& AlwaysInstalledEffects();

bool IsKnownEffect(const std::string& matchName);
std::string EffectDisplayName(const std::string& matchName);

// The match name of an effect's parameter, 1-based: the effect's match name, '-' and the index in
// at least four digits ("KF Chainrig-0029"), however the parameters came into the project.
std::string ParamMatchName(const std::string& effectMatchName, std::size_t index);

// Fresh parameters of an effect applied to a layer of the given size. The corner pins' four
// corners default to the layer's corners.
std::vector<std::unique_ptr<Stream>> EffectParams(const std::string& matchName, A_long width,
                                                  A_long height);

}  // namespace chainrig::sim
