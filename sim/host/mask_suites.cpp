// The Layer Mask and Mask Outline suites. An outline belongs to the stream value it came with and
// lives as long as that value.
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

A_Err CreateNewMask(AEGP_LayerH layerH, AEGP_MaskRefH* maskPH, A_long* indexPL0) {
  return HostCall(AEGP_LayerMaskSuite::kName, "AEGP_CreateNewMask", [&](HostState& host) {
    // The output pointer and the layer are looked up before the mask is made, so the project
    // changes only after both lookups.
    AEGP_MaskRefH& out = host.Out(maskPH);
    Layer& layer = host.LayerOf(layerH);
    out = host.NewMaskRef(host.HostProject().NewMask(layer), layer);
    // The index is optional. The new mask is the layer's last, so the third mask of a layer gets
    // 2.
    if (indexPL0 != nullptr) {
      *indexPL0 = static_cast<A_long>(layer.masks.size()) - 1;
    }
  });
}

// Gives the mask reference back. This goes through HostRelease, where the other functions here use
// HostCall.
A_Err DisposeMask(AEGP_MaskRefH maskH) {
  return HostRelease(AEGP_LayerMaskSuite::kName, "AEGP_DisposeMask",
                     [&](HostState& host) { host.Release(maskH); });
}

A_Err SetMaskIsRotoBezier(AEGP_MaskRefH maskH, A_Boolean isRotoBezier) {
  // A_Boolean is a number, and any nonzero value counts as true.
  return HostCall(AEGP_LayerMaskSuite::kName, "AEGP_SetMaskIsRotoBezier",
                  [&](HostState& host) { host.MaskOf(maskH).rotoBezier = isRotoBezier != 0; });
}

// The reference leads into the outline itself, so what the callers write changes the outline at
// once. An insert can move the vertices, so no reference to a single vertex may be kept across
// one.
std::vector<AEGP_MaskVertex>& Vertices(HostState& host, AEGP_MaskOutlineValH outline) {
  return host.OutlineOf(outline).shape.vertices;
}

A_Err CreateVertex(AEGP_MaskOutlineValH outline, A_long position) {
  return HostCall(AEGP_MaskOutlineSuite::kName, "AEGP_CreateVertex", [&](HostState& host) {
    auto& vertices = Vertices(host, outline);
    // A position equal to the size is allowed and appends: with 4 vertices, 0 to 4 are accepted
    // here, while VertexAt takes 0 to 3. The insert below relies on Fail not returning.
    if (position < 0 || position > static_cast<A_long>(vertices.size())) {
      HostState::Fail(kErrBadIndex);
    }
    // The new vertex starts with zeroed fields, and those from position on move up by one.
    vertices.insert(vertices.begin() + position, AEGP_MaskVertex{});
  });
}

AEGP_MaskVertex& VertexAt(std::vector<AEGP_MaskVertex>& vertices, A_long which) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  if (which < 0 || which >= static_cast<A_long>(vertices.size())) {
    HostState::Fail(kErrBadIndex);
  }
  return vertices[static_cast<std::size_t>(which)];
}

A_Err GetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outline, A_long which,
                               AEGP_MaskVertex* vertexP) {
  return HostCall(AEGP_MaskOutlineSuite::kName, "AEGP_GetMaskOutlineVertexInfo",
                  [&](HostState& host) {
                    AEGP_MaskVertex& out = host.Out(vertexP);
                    out = VertexAt(Vertices(host, outline), which);
                  });
}

A_Err SetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outline, A_long which,
                               const AEGP_MaskVertex* vertexP) {
  return HostCall(AEGP_MaskOutlineSuite::kName, "AEGP_SetMaskOutlineVertexInfo",
                  [&](HostState& host) {
                    const AEGP_MaskVertex& in = host.Out(vertexP);
                    // The whole vertex is replaced, so a caller that wants to change one field
                    // reads the vertex first and writes it back.
                    VertexAt(Vertices(host, outline), which) = in;
                  });
}

}  // namespace

const AEGP_LayerMaskSuite* LayerMaskSuiteTable() {
  // Built on the first call and kept until the program ends, so the pointer stays good for as long
  // as a library holds it.
  static const AEGP_LayerMaskSuite suite = {
      .AEGP_CreateNewMask = CreateNewMask,
      .AEGP_DisposeMask = DisposeMask,
      .AEGP_SetMaskIsRotoBezier = SetMaskIsRotoBezier,
  };
  return &suite;
}
const AEGP_MaskOutlineSuite* MaskOutlineSuiteTable() {
  static const AEGP_MaskOutlineSuite suite = {
      .AEGP_CreateVertex = CreateVertex,
      .AEGP_GetMaskOutlineVertexInfo = GetMaskOutlineVertexInfo,
      .AEGP_SetMaskOutlineVertexInfo = SetMaskOutlineVertexInfo,
  };
  return &suite;
}

}  // namespace chainrig::sim
