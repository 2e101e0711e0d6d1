// The Effect suite: the installed effects in the host's order, applying one, and releasing
// effect references.
#include <algorithm>

#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// Searches the list in order and returns a reference into it, not a copy, which
// GetNextInstalledEffect needs. An unknown key ends the call through Fail alone, so it is an error
// result but not recorded as a misuse.
const InstalledEffect& Installed(HostState& host, AEGP_InstalledEffectKey key) {
  const auto& all = host.HostProject().Installed();
  auto it =
      std::find_if(all.begin(), all.end(), [&](const InstalledEffect& e) { return e.key == key; });
  if (it == all.end()) {
    HostState::Fail(kErrBadArgument);  // no effect has this key
  }
  return *it;
}

A_Err GetNumInstalledEffects(A_long* numPL) {
  return HostCall(AEGP_EffectSuite::kName, "AEGP_GetNumInstalledEffects", [&](HostState& host) {
    host.Out(numPL) = static_cast<A_long>(host.HostProject().Installed().size());
  });
}

// Walks the installed effects as a chain of keys in which 0 both starts and ends the walk. With
// keys 5 and 9, passing 0 gives 5, 5 gives 9 and 9 gives 0; an empty list gives 0 at once.
A_Err GetNextInstalledEffect(AEGP_InstalledEffectKey key, AEGP_InstalledEffectKey* nextPH) {
  return HostCall(AEGP_EffectSuite::kName, "AEGP_GetNextInstalledEffect", [&](HostState& host) {
    AEGP_InstalledEffectKey& out = host.Out(nextPH);
    const auto& all = host.HostProject().Installed();
    if (key == 0) {
      out = all.empty() ? 0 : all.front().key;
      return;
    }
    const InstalledEffect& current = Installed(host, key);
    // The distance from the start of the list is the index, which holds only because current
    // refers to an element of this same list.
    const std::size_t at = static_cast<std::size_t>(&current - all.data());
    out = at + 1 < all.size() ? all[at + 1].key : 0;
  });
}

A_Err GetEffectMatchName(AEGP_InstalledEffectKey key, A_char* matchNameZ) {
  return HostCall(AEGP_EffectSuite::kName, "AEGP_GetEffectMatchName", [&](HostState& host) {
    A_char& out = host.Out(matchNameZ);
    // The caller's buffer has to hold the full fixed size; a longer name is cut to fit, terminator
    // included.
    HostState::CopyName(Installed(host, key).matchName, &out, AEGP_MAX_EFFECT_MATCH_NAME_SIZE);
  });
}

// The plug-in id, layer and key are all checked before the project is touched, so a bad argument
// leaves it unchanged. The reference handed out is held until DisposeEffect.
A_Err ApplyEffect(AEGP_PluginID pluginId, AEGP_LayerH layerH, AEGP_InstalledEffectKey key,
                  AEGP_EffectRefH* effectPH) {
  return HostCall(AEGP_EffectSuite::kName, "AEGP_ApplyEffect", [&](HostState& host) {
    AEGP_EffectRefH& out = host.Out(effectPH);
    host.CheckPlugin(pluginId);
    Layer& layer = host.LayerOf(layerH);
    const std::string matchName = Installed(host, key).matchName;
    out = host.NewEffectRef(host.HostProject().ApplyEffect(layer, matchName));
  });
}

// Ends the reference only; the effect stays on its layer.
A_Err DisposeEffect(AEGP_EffectRefH effectH) {
  return HostRelease(AEGP_EffectSuite::kName, "AEGP_DisposeEffect",
                     [&](HostState& host) { host.Release(effectH); });
}

}  // namespace

const AEGP_EffectSuite* EffectSuiteTable() {
  static const AEGP_EffectSuite suite = {
      .AEGP_GetNumInstalledEffects = GetNumInstalledEffects,
      .AEGP_GetNextInstalledEffect = GetNextInstalledEffect,
      .AEGP_GetEffectMatchName = GetEffectMatchName,
      .AEGP_ApplyEffect = ApplyEffect,
      .AEGP_DisposeEffect = DisposeEffect,
  };
  return &suite;
}

}  // namespace chainrig::sim
