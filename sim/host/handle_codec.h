// Host handles handed to the effect are tagged numbers, never pointers into host memory: a handle
// of the wrong kind, a made-up one or one whose record was released is recognised on lookup.
#pragma once

#include <cstdint>
#include <optional>

#include "host/aegp_types.h"
#include "host/pf_types.h"

namespace chainrig::sim {

enum class HandleTag : uint64_t {
  kProject = 0x5101,
  kItem,
  kComp,
  kLayer,
  kStream,
  kEffect,
  kMask,
  kOutline,
  kEffectInstance,
  kContext,
  kDrawRef,
  kSupplier,
  kSurface,
  kDrawObject,
};

// A handle by its tag, for the kinds that share a type (below); every other kind goes by its type.
template <class Handle>
Handle EncodeTagged(HandleTag tag, uint64_t id) {
  return reinterpret_cast<Handle>(
      static_cast<uintptr_t>((static_cast<uint64_t>(tag) << 32) | (id & 0xffffffffu)));
}

// The id of a handle of this kind, or nothing for null and for handles of another kind.
template <class Handle>
std::optional<uint64_t> DecodeTagged(HandleTag tag, Handle handle) {
  const uint64_t raw = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  if (raw == 0 || (raw >> 32) != static_cast<uint64_t>(tag)) {
    return std::nullopt;
  }
  return raw & 0xffffffffu;
}

// The tag of each handle type that is one kind of handle, and how a misuse names it: such a handle
// is encoded and decoded by its type alone, so it cannot pair with another kind's tag. The Drawbot
// objects (supplier, surface, image, path) share one type and name their tag at each call.
template <class Handle>
struct HandleKind;  // a type without a kind has no tag

template <HandleTag Tag>
struct TaggedAs {
  static constexpr HandleTag kTag = Tag;
};
template <>
struct HandleKind<AEGP_ProjectH> : TaggedAs<HandleTag::kProject> {
  static constexpr const char* kWhat = "project handle";
};
template <>
struct HandleKind<AEGP_ItemH> : TaggedAs<HandleTag::kItem> {
  static constexpr const char* kWhat = "item handle";
};
template <>
struct HandleKind<AEGP_CompH> : TaggedAs<HandleTag::kComp> {
  static constexpr const char* kWhat = "composition handle";
};
template <>
struct HandleKind<AEGP_LayerH> : TaggedAs<HandleTag::kLayer> {
  static constexpr const char* kWhat = "layer handle";
};
// A reference also says how one released is told.
template <>
struct HandleKind<AEGP_StreamRefH> : TaggedAs<HandleTag::kStream> {
  static constexpr const char* kWhat = "stream reference";
  static constexpr const char* kReleased = "released stream reference";
};
template <>
struct HandleKind<AEGP_EffectRefH> : TaggedAs<HandleTag::kEffect> {
  static constexpr const char* kWhat = "effect reference";
  static constexpr const char* kReleased = "released effect reference";
};
template <>
struct HandleKind<AEGP_MaskRefH> : TaggedAs<HandleTag::kMask> {
  static constexpr const char* kWhat = "mask reference";
  static constexpr const char* kReleased = "released mask reference";
};
template <>
struct HandleKind<AEGP_MaskOutlineValH> : TaggedAs<HandleTag::kOutline> {
  static constexpr const char* kWhat = "mask outline";
  static constexpr const char* kReleased = "mask outline of a disposed stream value";
};
template <>
struct HandleKind<PF_ProgPtr> : TaggedAs<HandleTag::kEffectInstance> {};
// The images and paths drawing makes, which share their type with the supplier and the surface.
struct DrawObjectHandle : TaggedAs<HandleTag::kDrawObject> {
  static constexpr const char* kWhat = "drawing object";
  static constexpr const char* kReleased = "released drawing object";
};

template <class Handle>
Handle EncodeHandle(uint64_t id) {
  return EncodeTagged<Handle>(HandleKind<Handle>::kTag, id);
}

template <class Handle>
std::optional<uint64_t> DecodeHandle(Handle handle) {
  return DecodeTagged(HandleKind<Handle>::kTag, handle);
}

}  // namespace chainrig::sim
