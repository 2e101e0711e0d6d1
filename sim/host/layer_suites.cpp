// The Layer suite: a composition's layer stack and each layer's switches and timing.
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// The position is looked up in the project at each call and not kept in the handle, so a number
// fetched before a ReorderLayer or AddLayer call may no longer fit the layer.
A_Err GetLayerIndex(AEGP_LayerH layerH, A_long* indexPL) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetLayerIndex", [&](HostState& host) {
    A_long& out = host.Out(indexPL);
    out = host.HostProject().LayerIndex(host.LayerOf(layerH));
  });
}

A_Err GetLayerParentComp(AEGP_LayerH layerH, AEGP_CompH* compPH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetLayerParentComp", [&](HostState& host) {
    AEGP_CompH& out = host.Out(compPH);
    out = host.CompHandle(host.HostProject().CompOf(host.LayerOf(layerH)));
  });
}

A_Err GetLayerSourceItem(AEGP_LayerH layerH, AEGP_ItemH* sourcePH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetLayerSourceItem", [&](HostState& host) {
    AEGP_ItemH& out = host.Out(sourcePH);
    const Layer& layer = host.LayerOf(layerH);
    // The lookup result is dereferenced without a test, so a layer's sourceId must name an item
    // that is still in the project.
    out = host.ItemHandle(*host.HostProject().FindItem(layer.sourceId));
  });
}

A_Err SetLayerName(AEGP_LayerH layerH, const A_char* nameZ) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_SetLayerName", [&](HostState& host) {
    Layer& layer = host.LayerOf(layerH);
    // Only the layer's own name changes; the source item keeps its name, and GetLayerName reports
    // the two separately.
    layer.name = host.Text(nameZ);
  });
}

A_Err SetLayerFlag(AEGP_LayerH layerH, AEGP_LayerFlags flag, A_Boolean value) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_SetLayerFlag", [&](HostState& host) {
    Layer& layer = host.LayerOf(layerH);
    // Each call changes one switch and leaves the other two alone. The value is compared with 0,
    // so any nonzero A_Boolean, such as 2, is stored as true.
    switch (flag) {
      case AEGP_LayerFlag_VIDEO_ACTIVE:
        layer.videoActive = value != 0;
        break;
      case AEGP_LayerFlag_MOTION_BLUR:
        layer.motionBlur = value != 0;
        break;
      case AEGP_LayerFlag_LAYER_IS_3D:
        layer.is3D = value != 0;
        break;
      default:
        HostState::Fail(kErrBadArgument);  // one known flag at a time
    }
  });
}

A_Err ReorderLayer(AEGP_LayerH layerH, A_long index) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_ReorderLayer", [&](HostState& host) {
    // The index goes to the project as given, so its range is decided there and not in this suite.
    host.HostProject().ReorderLayer(host.LayerOf(layerH), index);
  });
}

A_Err AddLayer(AEGP_ItemH itemH, AEGP_CompH compH, AEGP_LayerH* addedPH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_AddLayer", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(addedPH);
    Item& source = host.ItemOf(itemH);
    Item& comp = host.CompOf(compH);
    // Only a composition passes its own length on to the new layer; every other kind of source
    // passes 0.0.
    const double duration = source.type == ItemType::kComp ? source.duration : 0.0;
    // The output slot and both handles are resolved before this call, so a failure in one of them
    // adds no layer. The new layer starts out with its source's name.
    out = host.LayerHandle(host.HostProject().NewLayer(comp, source, source.name, duration));
  });
}

A_Err SetLayerOffset(AEGP_LayerH layerH, const A_Time* offsetPT) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_SetLayerOffset", [&](HostState& host) {
    Layer& layer = host.LayerOf(layerH);
    const double offset = Seconds(host.Out(offsetPT));
    // Moving the layer's start moves its visible span with it.
    layer.inPoint += offset - layer.offset;
    // Stored last because the shift above needs the old offset. With offset 1 and inPoint 2, a new
    // offset of 4 gives inPoint 2 + (4 - 1) = 5; storing the offset first would make the
    // difference 0 and leave the span behind.
    layer.offset = offset;
  });
}

A_Err SetLayerTransferMode(AEGP_LayerH layerH, const AEGP_LayerTransferMode* modeP) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_SetLayerTransferMode", [&](HostState& host) {
    Layer& layer = host.LayerOf(layerH);
    const AEGP_LayerTransferMode& mode = host.Out(modeP);
    // track_matte must lie in 0 to 4, while mode has only a lower bound here. The check comes
    // before the assignment, so a refused call keeps the layer's previous transfer settings.
    if (mode.mode < 0 || mode.track_matte < 0 || mode.track_matte > 4) {
      HostState::Fail(kErrBadArgument);
    }
    layer.transfer = mode;
  });
}

A_Err GetLayerParent(AEGP_LayerH layerH, AEGP_LayerH* parentPH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetLayerParent", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(parentPH);
    const Layer& layer = host.LayerOf(layerH);
    const Layer* parent = host.HostProject().FindLayer(layer.parentUid);
    // A layer without a parent is a normal answer, not an error: the call succeeds and hands back
    // a null handle.
    out = parent == nullptr ? nullptr : host.LayerHandle(*parent);
  });
}

A_Err SetLayerParent(AEGP_LayerH layerH, AEGP_LayerH parentH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_SetLayerParent", [&](HostState& host) {
    Layer& layer = host.LayerOf(layerH);
    // A null parent handle detaches the layer. It is handled before LayerOf sees the handle, and
    // the 0 stored here is the uid that GetLayerParent must find no layer for.
    if (parentH == nullptr) {
      layer.parentUid = 0;
      return;
    }
    const Layer& parent = host.LayerOf(parentH);
    if (parent.compId != layer.compId) {
      HostState::Fail(kErrBadArgument);  // a parent lives in the layer's own composition
    }
    // Neither the layer itself nor one of its children, at any depth.
    for (const Layer* up = &parent; up != nullptr;
         up = host.HostProject().FindLayer(up->parentUid)) {
      // The walk starts at the proposed parent, so parenting a layer to itself is caught in the
      // first step. If C's parent is B and B's parent is A, giving A the parent C visits C, B,
      // then A and is refused. Refusing such loops is also what lets this walk end, since it stops
      // only at a layer without a parent.
      if (up->uid == layer.uid) {
        HostState::Fail(kErrBadArgument);
      }
    }
    layer.parentUid = parent.uid;
  });
}

A_Err GetCompNumLayers(AEGP_CompH compH, A_long* countPL) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetCompNumLayers", [&](HostState& host) {
    A_long& out = host.Out(countPL);
    // This count is the exclusive upper limit for the index that GetCompLayerByIndex takes.
    out = static_cast<A_long>(host.CompOf(compH).layers.size());
  });
}

A_Err GetCompLayerByIndex(AEGP_CompH compH, A_long index, AEGP_LayerH* layerPH) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetCompLayerByIndex", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(layerPH);
    const Item& comp = host.CompOf(compH);
    // With three layers the indexes 0 to 2 pass and 3 is refused; an empty composition refuses
    // every index. The array access below relies on Fail not returning.
    if (index < 0 || static_cast<std::size_t>(index) >= comp.layers.size()) {
      HostState::Fail(kErrBadIndex);
    }
    out = host.LayerHandle(*comp.layers[static_cast<std::size_t>(index)]);
  });
}

A_Err GetLayerName(AEGP_LayerH layerH, A_char* nameZ, A_char* sourceNameZ) {
  return HostCall(AEGP_LayerSuite::kName, "AEGP_GetLayerName", [&](HostState& host) {
    char* out = &host.Out(nameZ);
    const Layer& layer = host.LayerOf(layerH);
    HostState::CopyName(layer.name, out, AEGP_MAX_LAYER_NAME_SIZE);
    // The source name is optional, so a null pointer just skips it. Each buffer that is passed
    // must have room for AEGP_MAX_LAYER_NAME_SIZE characters, the limit given to CopyName.
    if (sourceNameZ != nullptr) {
      HostState::CopyName(host.HostProject().FindItem(layer.sourceId)->name, sourceNameZ,
                          AEGP_MAX_LAYER_NAME_SIZE);
    }
  });
}

}  // namespace

const AEGP_LayerSuite* LayerSuiteTable() {
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // pointer. The entries must stay in the order in which the suite struct declares its members.
  static const AEGP_LayerSuite suite = {
      .AEGP_GetLayerIndex = GetLayerIndex,
      .AEGP_GetLayerParentComp = GetLayerParentComp,
      .AEGP_GetLayerSourceItem = GetLayerSourceItem,
      .AEGP_SetLayerName = SetLayerName,
      .AEGP_SetLayerFlag = SetLayerFlag,
      .AEGP_ReorderLayer = ReorderLayer,
      .AEGP_AddLayer = AddLayer,
      .AEGP_SetLayerOffset = SetLayerOffset,
      .AEGP_SetLayerTransferMode = SetLayerTransferMode,
      .AEGP_GetLayerParent = GetLayerParent,
      .AEGP_SetLayerParent = SetLayerParent,
      .AEGP_GetCompNumLayers = GetCompNumLayers,
      .AEGP_GetCompLayerByIndex = GetCompLayerByIndex,
      .AEGP_GetLayerName = GetLayerName,
  };
  return &suite;
}

}  // namespace chainrig::sim
