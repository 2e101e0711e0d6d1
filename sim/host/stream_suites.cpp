// The Stream, Dynamic Stream and Keyframe suites: references to a layer's, an effect's or a mask's
// properties, their values, expressions and keys.
#include <algorithm>
#include <iterator>

#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// Gate for the calls that need values, expressions or keys: a reference to a stream without data
// ends here with kErrBadType. The return after the check takes the stream as good, so this relies
// on Fail never returning, as do the other checks in this code.
Stream& DataStream(StreamTable::Entry& entry) {
  if (!entry.payload.stream->HasData()) {
    HostState::Fail(kErrBadType);
  }
  return *entry.payload.stream;
}

// The id under which a value handed out is tied to the reference it was read through. Callers
// resolve the same handle with StreamOf first; a handle that does not decode would give 0.
uint64_t StreamId(AEGP_StreamRefH stream) {
  return DecodeHandle(stream).value_or(0);
}

// The layer's uid goes into the new reference along with the stream, because later calls work from
// the reference alone: GetNewStreamRefByIndex finds the owning layer again through that uid.
A_Err GetNewLayerStream(AEGP_PluginID pluginId, AEGP_LayerH layerH, AEGP_LayerStream which,
                        AEGP_StreamRefH* streamPH) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_GetNewLayerStream", [&](HostState& host) {
    AEGP_StreamRefH& out = host.Out(streamPH);
    host.CheckPlugin(pluginId);
    Layer& layer = host.LayerOf(layerH);
    Stream* stream = host.HostProject().LayerStream(layer, which);
    if (stream == nullptr) {
      HostState::Fail(kErrBadArgument);  // no such layer stream
    }
    out = host.NewStreamRef(*stream, StreamOrigin::kLayer, layer.uid,
                            {"stream ", 0, true, stream->matchName, " of layer ", layer.name});
  });
}

// Parameters are counted from 1 here, while effect.params starts at element 0. With three
// parameters, 1 to 3 are accepted and index 3 reads params[2]; 0 and 4 both fail with
// kErrBadIndex.
A_Err GetNewEffectStreamByIndex(AEGP_PluginID pluginId, AEGP_EffectRefH effectH,
                                PF_ParamIndex index, AEGP_StreamRefH* streamPH) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_GetNewEffectStreamByIndex", [&](HostState& host) {
    AEGP_StreamRefH& out = host.Out(streamPH);
    host.CheckPlugin(pluginId);
    Effect& effect = host.EffectOf(effectH);
    if (index < 1 || index > static_cast<PF_ParamIndex>(effect.params.size())) {
      HostState::Fail(kErrBadIndex);
    }
    out = host.NewStreamRef(*effect.params[index - 1], StreamOrigin::kEffectParam, effect.layerUid,
                            {"parameter ", index, false, {}, " of effect ", effect.name});
  });
}

// The outline is the one mask property served; a request for another fails with kErrBadArgument.
// The reference records the uid of the layer that carries the mask, as a layer stream's does.
A_Err GetNewMaskStream(AEGP_PluginID pluginId, AEGP_MaskRefH maskH, AEGP_MaskStream which,
                       AEGP_StreamRefH* streamPH) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_GetNewMaskStream", [&](HostState& host) {
    AEGP_StreamRefH& out = host.Out(streamPH);
    host.CheckPlugin(pluginId);
    Mask& mask = host.MaskOf(maskH);
    if (which != AEGP_MaskStream_OUTLINE) {
      HostState::Fail(kErrBadArgument);
    }
    const Layer* layer = host.HostProject().FindLayer(mask.layerUid);
    out = host.NewStreamRef(*mask.path, StreamOrigin::kMaskPath, mask.layerUid,
                            {"mask path", 0, false, {}, " of layer ", layer->name});
  });
}

// Goes through HostRelease instead of HostCall, as do DisposeStreamValue and EndUndoGroup, the
// other calls that give back or close something obtained earlier.
A_Err DisposeStream(AEGP_StreamRefH streamH) {
  return HostRelease(AEGP_StreamSuite::kName, "AEGP_DisposeStream",
                     [&](HostState& host) { host.Release(streamH); });
}

// Reads the stream at a time given in the caller's mode. LayerTime turns that time into the
// layer's own, using what the reference stores about its layer, before ValueAt is asked. The
// unnamed flag has no influence on the result.
A_Err GetNewStreamValue(AEGP_PluginID pluginId, AEGP_StreamRefH streamH, AEGP_LTimeMode mode,
                        const A_Time* timePT, A_Boolean, AEGP_StreamValue2* valueP) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_GetNewStreamValue", [&](HostState& host) {
    AEGP_StreamValue2& out = host.Out(valueP);
    host.CheckPlugin(pluginId);
    auto& entry = host.StreamOf(streamH);
    const Stream& stream = DataStream(entry);
    const A_Time& time = host.Out(timePT);
    // Expressions are not evaluated: the value is always the stream's own.
    const Value value = stream.ValueAt(host.LayerTime(entry.payload, mode, time));
    // The value is registered under the id of the stream reference and written to the caller's
    // struct; DisposeStreamValue is the call that hands it back.
    host.NewValue(StreamId(streamH), stream, value, out);
  });
}

A_Err DisposeStreamValue(AEGP_StreamValue2* valueP) {
  return HostRelease(AEGP_StreamSuite::kName, "AEGP_DisposeStreamValue",
                     [&](HostState& host) { host.ReleaseValue(host.Out(valueP)); });
}

// Replaces the constant value of a stream that has no keys. The incoming struct is only read: it
// is not released here, so a caller that got it from GetNewStreamValue still has to dispose of it.
A_Err SetStreamValue(AEGP_PluginID pluginId, AEGP_StreamRefH streamH, AEGP_StreamValue2* valueP) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_SetStreamValue", [&](HostState& host) {
    host.CheckPlugin(pluginId);
    auto& entry = host.StreamOf(streamH);
    Stream& stream = DataStream(entry);
    const AEGP_StreamValue2& in = host.Out(valueP);
    // Converted into a local first, so the stream keeps its old value when either the conversion
    // or the key check below fails.
    Value value = host.ReadValue(stream, in);
    if (!stream.keys.empty()) {
      HostState::Fail(kErrBadArgument);  // a keyed stream takes values through its keys
    }
    stream.value = std::move(value);
  });
}

A_Err SetExpression(AEGP_PluginID pluginId, AEGP_StreamRefH streamH, const A_char* expressionP) {
  return HostCall(AEGP_StreamSuite::kName, "AEGP_SetExpression", [&](HostState& host) {
    host.CheckPlugin(pluginId);
    Stream& stream = DataStream(host.StreamOf(streamH));
    const std::string_view text = host.Text(expressionP);
    // An empty text removes the expression instead of storing an empty one. The dump writes the
    // field only when an expression is set, so a cleared stream shows none.
    if (text.empty()) {
      stream.expression.reset();
    } else {
      // Interned so that equal texts share one copy in the project. The dump's writer looks up its
      // escaped texts by the address of that copy, so storing separate strings would make it
      // escape the same text again for each stream.
      stream.expression = host.HostProject().InternText(text);
    }
  });
}

// Starting point for walking a layer's property tree: the root reference from here goes to
// GetNumStreamsInGroup and GetNewStreamRefByIndex, and each child that is itself a group can be
// walked the same way.
A_Err GetNewStreamRefForLayer(AEGP_PluginID pluginId, AEGP_LayerH layerH,
                              AEGP_StreamRefH* streamPH) {
  return HostCall(AEGP_DynamicStreamSuite::kName, "AEGP_GetNewStreamRefForLayer",
                  [&](HostState& host) {
                    AEGP_StreamRefH& out = host.Out(streamPH);
                    host.CheckPlugin(pluginId);
                    Layer& layer = host.LayerOf(layerH);
                    out = host.NewStreamRef(*layer.root, StreamOrigin::kLayer, layer.uid,
                                            {"root group", 0, false, {}, " of layer ", layer.name});
                  });
}

// Gate for the tree calls, as DataStream is for the value calls: anything but a group fails with
// kErrBadType, so children is read on groups alone.
Stream& Group(StreamTable::Entry& entry) {
  if (entry.payload.stream->kind != ValueKind::kGroup) {
    HostState::Fail(kErrBadType);
  }
  return *entry.payload.stream;
}

// Counts direct children only; a nested group counts as one, whatever it holds.
A_Err GetNumStreamsInGroup(AEGP_StreamRefH streamH, A_long* numPL) {
  return HostCall(AEGP_DynamicStreamSuite::kName, "AEGP_GetNumStreamsInGroup",
                  [&](HostState& host) {
                    A_long& out = host.Out(numPL);
                    out = static_cast<A_long>(Group(host.StreamOf(streamH)).children.size());
                  });
}

// Children are counted from 0, unlike effect parameters: a group of four accepts 0 to 3. The child
// gets a reference of its own, separate from the parent's.
A_Err GetNewStreamRefByIndex(AEGP_PluginID pluginId, AEGP_StreamRefH parentH, A_long index,
                             AEGP_StreamRefH* streamPH) {
  return HostCall(
      AEGP_DynamicStreamSuite::kName, "AEGP_GetNewStreamRefByIndex", [&](HostState& host) {
        AEGP_StreamRefH& out = host.Out(streamPH);
        host.CheckPlugin(pluginId);
        auto& parent = host.StreamOf(parentH);
        Stream& group = Group(parent);
        if (index < 0 || index >= static_cast<A_long>(group.children.size())) {
          HostState::Fail(kErrBadIndex);
        }
        Stream& child = *group.children[index];
        // The description starts without an owner, which is filled in only when the layer recorded
        // in the parent reference is found.
        StreamWhat what{"stream ", 0, true, child.matchName, nullptr, {}};
        if (const Layer* layer = host.HostProject().FindLayer(parent.payload.layerUid)) {
          what.of = " of layer ";
          what.owner = layer->name;
        }
        // Origin and layer uid are inherited from the parent reference, so they stay the same at
        // any depth below the root, and time conversion on the child has the same layer to work
        // from.
        out = host.NewStreamRef(child, parent.payload.origin, parent.payload.layerUid,
                                std::move(what));
      });
}

// Applies neither gate, so it answers for groups and data streams alike. The caller's buffer must
// hold AEGP_MAX_STREAM_MATCH_NAME_SIZE characters, the limit handed to CopyName.
A_Err GetMatchName(AEGP_StreamRefH streamH, A_char* nameZ) {
  return HostCall(AEGP_DynamicStreamSuite::kName, "AEGP_GetMatchName", [&](HostState& host) {
    A_char& out = host.Out(nameZ);
    HostState::CopyName(host.StreamOf(streamH).payload.stream->matchName, &out,
                        AEGP_MAX_STREAM_MATCH_NAME_SIZE);
  });
}

// Hidden is the one flag supported; others fail with kErrBadArgument. The first, unnamed boolean
// is ignored, and any nonzero setB hides.
A_Err SetDynamicStreamFlag(AEGP_StreamRefH streamH, AEGP_DynStreamFlags flag, A_Boolean,
                           A_Boolean setB) {
  return HostCall(AEGP_DynamicStreamSuite::kName, "AEGP_SetDynamicStreamFlag",
                  [&](HostState& host) {
                    auto& entry = host.StreamOf(streamH);
                    if (flag != AEGP_DynStreamFlag_HIDDEN) {
                      HostState::Fail(kErrBadArgument);
                    }
                    // Set on the stream itself, not on the reference, so it outlasts the reference
                    // and shows through others to the same stream.
                    entry.payload.stream->hidden = setB != 0;
                  });
}

// Key indices run from 0: with two keys, 0 and 1 are valid, and an unkeyed stream has no valid
// index. The result refers into the stream's key list, so use it before keys are added.
Keyframe& KeyAt(Stream& stream, AEGP_KeyframeIndex index) {
  if (index < 0 || index >= static_cast<AEGP_KeyframeIndex>(stream.keys.size())) {
    HostState::Fail(kErrBadIndex);
  }
  return stream.keys[static_cast<std::size_t>(index)];
}

// An unkeyed data stream gives 0; a group fails in DataStream instead.
A_Err GetStreamNumKFs(AEGP_StreamRefH streamH, A_long* numPL) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_GetStreamNumKFs", [&](HostState& host) {
    A_long& out = host.Out(numPL);
    out = static_cast<A_long>(DataStream(host.StreamOf(streamH)).keys.size());
  });
}

// Keys are stored in layer time, so the time is converted to the mode asked for on the way out.
// Modes other than composition and layer time are refused before the key is looked up.
A_Err GetKeyframeTime(AEGP_StreamRefH streamH, AEGP_KeyframeIndex index, AEGP_LTimeMode mode,
                      A_Time* timePT) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_GetKeyframeTime", [&](HostState& host) {
    A_Time& out = host.Out(timePT);
    auto& entry = host.StreamOf(streamH);
    if (mode != AEGP_LTimeMode_CompTime && mode != AEGP_LTimeMode_LayerTime) {
      HostState::Fail(kErrBadArgument);
    }
    const Keyframe& key = KeyAt(DataStream(entry), index);
    out = ToTime(host.ToMode(entry.payload, mode, key.time));
  });
}

// Gives the value stored in the key itself, with no time or interpolation involved. It is
// registered like one from GetNewStreamValue and disposed of the same way.
A_Err GetNewKeyframeValue(AEGP_PluginID pluginId, AEGP_StreamRefH streamH, AEGP_KeyframeIndex index,
                          AEGP_StreamValue2* valueP) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_GetNewKeyframeValue", [&](HostState& host) {
    AEGP_StreamValue2& out = host.Out(valueP);
    host.CheckPlugin(pluginId);
    Stream& stream = DataStream(host.StreamOf(streamH));
    const Keyframe& key = KeyAt(stream, index);
    host.NewValue(StreamId(streamH), stream, key.value, out);
  });
}

// Takes a time but no value; the index written out is what the caller passes to SetKeyframeValue
// and SetKeyframeInterpolation to fill in the key.
A_Err InsertKeyframe(AEGP_StreamRefH streamH, AEGP_LTimeMode mode, const A_Time* timePT,
                     AEGP_KeyframeIndex* indexP) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_InsertKeyframe", [&](HostState& host) {
    AEGP_KeyframeIndex& out = host.Out(indexP);
    auto& entry = host.StreamOf(streamH);
    Stream& stream = DataStream(entry);
    if (!stream.timeVarying) {
      HostState::Fail(kErrBadArgument);  // the property cannot be animated
    }
    const A_Time& time = host.Out(timePT);
    // Converted to layer time before insertion, the inverse of the conversion in GetKeyframeTime;
    // storing the caller's composition time directly would shift the key by the layer's offset.
    out = stream.InsertKey(host.LayerTime(entry.payload, mode, time));
  });
}

// The value is read against the stream, since the kind belongs to the stream and not to the key. A
// failed read leaves the key's old value in place.
A_Err SetKeyframeValue(AEGP_StreamRefH streamH, AEGP_KeyframeIndex index,
                       const AEGP_StreamValue2* valueP) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_SetKeyframeValue", [&](HostState& host) {
    Stream& stream = DataStream(host.StreamOf(streamH));
    const AEGP_StreamValue2& in = host.Out(valueP);
    Keyframe& key = KeyAt(stream, index);
    key.value = host.ReadValue(stream, in);
  });
}

// The interpolations the model knows, as the dump names them.
bool KnownInterp(AEGP_KeyframeInterpolationType t) {
  // Searches the same table the dump uses to write inInterp and outInterp, so an interpolation
  // accepted here has a name there.
  return std::any_of(std::begin(kInterpolationNames), std::end(kInterpolationNames),
                     [t](const auto& row) { return row.value == t; });
}

A_Err SetKeyframeInterpolation(AEGP_StreamRefH streamH, AEGP_KeyframeIndex index,
                               AEGP_KeyframeInterpolationType inInterp,
                               AEGP_KeyframeInterpolationType outInterp) {
  return HostCall(AEGP_KeyframeSuite::kName, "AEGP_SetKeyframeInterpolation", [&](HostState& host) {
    Stream& stream = DataStream(host.StreamOf(streamH));
    Keyframe& key = KeyAt(stream, index);
    // Both sides are checked before either is stored, so a refused call cannot leave the key half
    // changed.
    if (!KnownInterp(inInterp) || !KnownInterp(outInterp)) {
      HostState::Fail(kErrBadArgument);
    }
    key.inInterp = inInterp;
    key.outInterp = outInterp;
  });
}

}  // namespace

// The table is static, so the pointer stays valid for the rest of the program and repeated calls
// give the same one. Designated initializers must follow the order in which the suite struct
// declares its members.
const AEGP_StreamSuite* StreamSuiteTable() {
  static const AEGP_StreamSuite suite = {
      .AEGP_GetNewLayerStream = GetNewLayerStream,
      .AEGP_GetNewEffectStreamByIndex = GetNewEffectStreamByIndex,
      .AEGP_GetNewMaskStream = GetNewMaskStream,
      .AEGP_DisposeStream = DisposeStream,
      .AEGP_GetNewStreamValue = GetNewStreamValue,
      .AEGP_DisposeStreamValue = DisposeStreamValue,
      .AEGP_SetStreamValue = SetStreamValue,
      .AEGP_SetExpression = SetExpression,
  };
  return &suite;
}
// Walks and flags the property tree; values and keys of the streams found this way go through the
// other two tables.
const AEGP_DynamicStreamSuite* DynamicStreamSuiteTable() {
  static const AEGP_DynamicStreamSuite suite = {
      .AEGP_GetNewStreamRefForLayer = GetNewStreamRefForLayer,
      .AEGP_GetNumStreamsInGroup = GetNumStreamsInGroup,
      .AEGP_GetNewStreamRefByIndex = GetNewStreamRefByIndex,
      .AEGP_GetMatchName = GetMatchName,
      .AEGP_SetDynamicStreamFlag = SetDynamicStreamFlag,
  };
  return &suite;
}
// Works on references obtained from the other two suites, as it has no call that makes one.
const AEGP_KeyframeSuite* KeyframeSuiteTable() {
  static const AEGP_KeyframeSuite suite = {
      .AEGP_GetStreamNumKFs = GetStreamNumKFs,
      .AEGP_GetKeyframeTime = GetKeyframeTime,
      .AEGP_GetNewKeyframeValue = GetNewKeyframeValue,
      .AEGP_InsertKeyframe = InsertKeyframe,
      .AEGP_SetKeyframeValue = SetKeyframeValue,
      .AEGP_SetKeyframeInterpolation = SetKeyframeInterpolation,
  };
  return &suite;
}

}  // namespace chainrig::sim
