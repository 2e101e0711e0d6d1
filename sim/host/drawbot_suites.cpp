// The Custom UI suite and the Drawbot suites, painting into the session's canvas. The drawing
// reference, supplier and surface belong to one event; images and paths must be released.
#include <cstring>
#include <optional>

#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// The event a drawing reference, supplier or surface belongs to, which must be the one being
// handled.
uint64_t CheckEventObject(HostState& host, HandleTag tag, const void* ref, const char* what) {
  // The reference carries its event's serial, so decoding needs no table. Null and a reference
  // with another tag, such as a surface passed as a supplier, both decode to nothing and differ
  // only in the message.
  auto id = DecodeTagged(tag, ref);
  if (!id) {
    host.Refuse(std::string(ref == nullptr ? "null " : "foreign ") + what);
  }
  // Event() is empty between events, so a reference from event 3 is refused both once event 3 has
  // ended and while event 4 is being handled.
  if (host.Panel().Event() != id) {
    host.Refuse(std::string(what) + " of an event that has ended");
  }
  return *id;
}

// The context has to be the panel's own, compared by address. The test for a running event comes
// after it, so the right context used between events gets a message of its own.
PF_Err GetDrawingReference(const PF_ContextH contextH, DRAWBOT_DrawRef* referenceP) {
  return HostCall(PF_EffectCustomUISuite1::kName, "PF_GetDrawingReference", [&](HostState& host) {
    DRAWBOT_DrawRef& out = host.Out(referenceP);
    if (contextH == nullptr || contextH != host.Panel().Context()) {
      host.Refuse(contextH == nullptr ? "null context" : "foreign context");
    }
    const std::optional<uint64_t> event = host.Panel().Event();
    if (!event) {
      host.Refuse("no event is being handled");
    }
    out = EncodeTagged<DRAWBOT_DrawRef>(HandleTag::kDrawRef, *event);
  });
}

// The supplier is the drawing reference's event serial under another tag. Nothing is recorded for
// it, so asking twice in one event gives the same value and there is nothing to release.
SPErr GetSupplier(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* outSupplierRef) {
  return HostCall(DRAWBOT_DrawbotSuite1::kName, "GetSupplier", [&](HostState& host) {
    DRAWBOT_SupplierRef& out = host.Out(outSupplierRef);
    const uint64_t event =
        CheckEventObject(host, HandleTag::kDrawRef, drawRef, "drawing reference");
    out = EncodeTagged<DRAWBOT_SupplierRef>(HandleTag::kSupplier, event);
  });
}

// Works as GetSupplier does. The tag is what keeps a surface from passing as a supplier, since the
// two share a type.
SPErr GetSurface(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* outSurfaceRef) {
  return HostCall(DRAWBOT_DrawbotSuite1::kName, "GetSurface", [&](HostState& host) {
    DRAWBOT_SurfaceRef& out = host.Out(outSurfaceRef);
    const uint64_t event =
        CheckEventObject(host, HandleTag::kDrawRef, drawRef, "drawing reference");
    out = EncodeTagged<DRAWBOT_SurfaceRef>(HandleTag::kSurface, event);
  });
}

SPErr NewImageFromBuffer(DRAWBOT_SupplierRef supplierRef, int width, int height, int rowBytes,
                         DRAWBOT_PixelLayout layout, const void* dataP,
                         DRAWBOT_ImageRef* outImageRef) {
  return HostCall(DRAWBOT_SupplierSuite1::kName, "NewImageFromBuffer", [&](HostState& host) {
    DRAWBOT_ImageRef& out = host.Out(outImageRef);
    CheckEventObject(host, HandleTag::kSupplier, supplierRef, "supplier");
    // DrawImage passes the stored bytes on as BGRA without converting them, so no other layout can
    // be taken in here.
    if (layout != kDRAWBOT_PixelLayout_32BGRA_Straight) {
      host.Refuse("pixel layout " + std::to_string(layout), kErrBadArgument);
    }
    // Rows may be padded but not short: a width of 10 needs at least 40 row bytes. Negative row
    // bytes fail the same test.
    if (dataP == nullptr || width <= 0 || height <= 0 || rowBytes < width * 4) {
      host.Refuse("image data, size or row bytes", kErrBadArgument);
    }
    DrawObject image{DrawObjectKind::kImage, width, height, {}};
    const auto* bytes = static_cast<const unsigned char*>(dataP);
    image.bgra.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      // Copying packs the rows. With a width of 10 and 48 row bytes, row 2 is read from byte 96
      // and written at byte 80. DrawImage relies on this when it gives width * 4 as the row bytes,
      // and the caller's buffer is not needed after the call.
      std::memcpy(&image.bgra[static_cast<std::size_t>(y) * width * 4],
                  bytes + static_cast<std::ptrdiff_t>(y) * rowBytes,
                  static_cast<std::size_t>(width) * 4);
    }
    out = host.NewDrawObject(std::move(image),
                             "image " + std::to_string(width) + " by " + std::to_string(height));
  });
}

// Serves images and paths alike. No event is checked, so an object can still be released after the
// event it was made in.
SPErr ReleaseObject(DRAWBOT_ObjectRef objectRef) {
  return HostRelease(DRAWBOT_SupplierSuite1::kName, "ReleaseObject",
                     [&](HostState& host) { host.Release(objectRef); });
}

// Only the surface is tied to the event. An image made in an earlier event can be drawn until it
// is released.
SPErr DrawImage(DRAWBOT_SurfaceRef surfaceRef, DRAWBOT_ImageRef imageRef,
                const DRAWBOT_PointF32* originP, float alpha) {
  return HostCall(DRAWBOT_SurfaceSuite1::kName, "DrawImage", [&](HostState& host) {
    CheckEventObject(host, HandleTag::kSurface, surfaceRef, "surface");
    const DrawObject& image = host.DrawObjectOf(imageRef);
    const DRAWBOT_PointF32& origin = host.Out(originP);
    // Images and paths share a tag, so the lookup lets a path through. A path has no pixels and
    // has to be stopped here.
    if (image.kind != DrawObjectKind::kImage) {
      host.Refuse("the object is not an image", kErrBadArgument);
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(alpha >= 0.0f && alpha <= 1.0f)) {
      host.Refuse("alpha outside 0 to 1", kErrBadArgument);
    }
    host.Panel().Pixels().DrawBgra(image.bgra.data(), image.width, image.height, image.width * 4,
                                   origin.x, origin.y, alpha);
  });
}

// The record has no size and no pixels. It exists so that the path's release can be checked and a
// forgotten one reported as a leak.
SPErr NewPath(DRAWBOT_SupplierRef supplierRef, DRAWBOT_ObjectRef* outPathRef) {
  return HostCall(DRAWBOT_PathSuite1::kName, "NewPath", [&](HostState& host) {
    DRAWBOT_ObjectRef& out = host.Out(outPathRef);
    CheckEventObject(host, HandleTag::kSupplier, supplierRef, "supplier");
    out = host.NewDrawObject(DrawObject{DrawObjectKind::kPath, 0, 0, {}}, "path");
  });
}

}  // namespace

// The table is a local static, built on the first call and kept until the program ends, so the
// pointer handed out stays valid and is the same each time. The other table functions here work
// alike.
const PF_EffectCustomUISuite1* CustomUISuiteTable() {
  static const PF_EffectCustomUISuite1 suite = {.PF_GetDrawingReference = GetDrawingReference};
  return &suite;
}
const DRAWBOT_DrawbotSuite1* DrawSuiteTable() {
  static const DRAWBOT_DrawbotSuite1 suite = {
      .GetSupplier = GetSupplier,
      .GetSurface = GetSurface,
  };
  return &suite;
}
const DRAWBOT_SupplierSuite1* SupplierSuiteTable() {
  static const DRAWBOT_SupplierSuite1 suite = {
      .NewImageFromBuffer = NewImageFromBuffer,
      .ReleaseObject = ReleaseObject,
  };
  return &suite;
}
const DRAWBOT_SurfaceSuite1* SurfaceSuiteTable() {
  static const DRAWBOT_SurfaceSuite1 suite = {.DrawImage = DrawImage};
  return &suite;
}
const DRAWBOT_PathSuite1* PathSuiteTable() {
  static const DRAWBOT_PathSuite1 suite = {.NewPath = NewPath};
  return &suite;
}

}  // namespace chainrig::sim
