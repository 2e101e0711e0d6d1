/*
 * Sets the sixteen material options on one segment layer, by writing a captured switch as a number
 * or by installing an expression that reads the effect's control. LinkMaterialOptions takes the
 * table in order and carries one ErrorChain through it, so the first failure ends the loop and
 * becomes the result. An option with a layer stream number is reached straight from the layer; the
 * one without is searched for by two nested group walks. MaterialTextsFit composes the same texts
 * without a host call, so a caller can learn beforehand whether they fit.
 */
#include "rig/layers/material_options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "chainrig/effect_identity.h"
#include "host/error_chain.h"
#include "host/guards.h"
#include "host/host_text.h"
#include "rig/expression/expression_format.h"
#include "rig/expression/install_expression.h"
#include "rig/layers/material_bodies.h"

namespace chainrig {
namespace {

// Asked only of value-set options, each of which names its switch (the table is checked).
double SwitchValue(const MaterialOption& option, const CapturedControls& switches) {
  // Casts Shadows set to On is captured as 2 and has offset -1, so 1 is written; Accepts Lights
  // has offset 0 and passes unchanged. A linked option has a null member pointer and must not get
  // here.
  return static_cast<double>(switches.*option.copiedSwitch) + option.valueOffset;
}

void WriteOneD(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
               AEGP_StreamRefH stream, double number) {
  AEGP_StreamValue2 value{};
  value.streamH = stream;
  value.val.one_d.value = number;
  chain.Call(streams.AEGP_SetStreamValue, pluginId, stream, &value);
}

// False means either another name or a failed call; only the chain tells the two apart.
bool MatchNameIs(ErrorChain& chain, const AEGP_DynamicStreamSuite& dynamicStreams,
                 AEGP_StreamRefH stream, std::string_view wanted) {
  std::array<A_char, AEGP_MAX_STREAM_MATCH_NAME_SIZE> name{};
  chain.Call(dynamicStreams.AEGP_GetMatchName, stream, name.data());
  return chain.Ok() && HostText(name) == wanted;
}

// Calls visit on each child of the group in index order until it returns true; every child is
// released before the next one is obtained. Returns whether a visit returned true.
template <class Visit>
bool WalkGroup(ErrorChain& chain, const RigSuites& suites, AEGP_PluginID pluginId,
               AEGP_StreamRefH group, Visit visit) {
  A_long count = 0;
  chain.Call(suites.dynamicStreams.AEGP_GetNumStreamsInGroup, group, &count);
  bool done = false;
  for (A_long i = 0; i < count && chain.Ok() && !done; ++i) {
    StreamRef child(chain, suites.streams);
    chain.Call(suites.dynamicStreams.AEGP_GetNewStreamRefByIndex, pluginId, group, i, child.Out());
    // The visitor sees a child only when it was obtained, and must not keep the handle, which is
    // released right after.
    done = chain.Ok() && visit(child.Get());
    child.Release();
  }
  return done;
}

// The property has no layer stream number, so it is found by match name inside the material
// options group; a layer without either is left as it is.
void SetAppearsInReflections(ErrorChain& chain, const RigSuites& suites, AEGP_PluginID pluginId,
                             AEGP_LayerH layer, double number) {
  StreamRef root(chain, suites.streams);
  chain.Call(suites.dynamicStreams.AEGP_GetNewStreamRefForLayer, pluginId, layer, root.Out());
  if (chain.Ok()) {
    // The walk's result is dropped on purpose: finding nothing is no error. The inner result is
    // passed outward, so a matching group that lacks the property lets the outer walk go on to the
    // next group.
    WalkGroup(chain, suites, pluginId, root.Get(), [&](AEGP_StreamRefH group) {
      if (!MatchNameIs(chain, suites.dynamicStreams, group, kMaterialOptionsGroupMatchName)) {
        return false;
      }
      return WalkGroup(chain, suites, pluginId, group, [&](AEGP_StreamRefH property) {
        if (!MatchNameIs(chain, suites.dynamicStreams, property, kAppearsInReflectionsMatchName)) {
          return false;
        }
        WriteOneD(chain, suites.streams, pluginId, property, number);
        // Ends both walks even when the write failed; that failure stays in the chain.
        return true;
      });
    });
  }
  root.Release();
}

}  // namespace

bool MaterialTextsFit(std::string_view motionPathLayerName) {
  const std::optional<std::string> prelude = PreludeMaterial(motionPathLayerName, kEffectName);
  return prelude &&
         std::all_of(kMaterialOptions.begin(), kMaterialOptions.end(),
                     [&](const MaterialOption& option) {
                       // Value-set options have no text and count as fitting; the search stops at
                       // the first linked text that does not.
                       return option.setBy == MaterialSetBy::kValue ||
                              ComposeExpression(*prelude, LinkedMaterialBody(option.controlName))
                                  .has_value();
                     });
}

PF_Err LinkMaterialOptions(const RigContext& rig, const CapturedControls& switches,
                           AEGP_LayerH segmentLayer, std::string_view motionPathLayerName) {
  const RigSuites& suites = rig.suites;
  const AEGP_PluginID pluginId = rig.pluginId;
  // A prelude that does not fit is not refused here but handed on to ComposeWithPrelude, by which
  // time Casts Shadows, first in the table, has been written.
  const std::optional<std::string> prelude = PreludeMaterial(motionPathLayerName, kEffectName);

  ErrorChain chain;
  for (std::size_t i = 0; i < kMaterialOptions.size() && chain.Ok(); ++i) {
    const MaterialOption& option = kMaterialOptions[i];
    // The table check guarantees that an option without a stream number is value-set, so
    // SwitchValue may be asked, and the continue keeps the empty number from being dereferenced
    // below.
    if (!option.layerStream) {
      SetAppearsInReflections(chain, suites, pluginId, segmentLayer, SwitchValue(option, switches));
      continue;
    }
    StreamRef stream(chain, suites.streams);
    chain.Call(suites.streams.AEGP_GetNewLayerStream, pluginId, segmentLayer, *option.layerStream,
               stream.Out());
    if (option.setBy == MaterialSetBy::kValue) {
      WriteOneD(chain, suites.streams, pluginId, stream.Get(), SwitchValue(option, switches));
      stream.Release();
    } else {
      // InstallExpression releases the stream itself, so only the value branch does so explicitly.
      InstallExpression(chain, suites.streams, pluginId, stream,
                        ComposeWithPrelude(prelude, LinkedMaterialBody(option.controlName)));
    }
  }
  return chain.Result();
}

}  // namespace chainrig
