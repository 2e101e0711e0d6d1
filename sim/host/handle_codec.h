// Host handles handed to the effect are tagged numbers, never pointers into host memory: a handle
// of the wrong kind, a made-up one or one whose record was released is recognised on lookup.
#pragma once

#include <cstdint>
#include <optional>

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

template <class Handle>
Handle EncodeHandle(HandleTag tag, uint64_t id) {
  return reinterpret_cast<Handle>(
      static_cast<uintptr_t>((static_cast<uint64_t>(tag) << 32) | (id & 0xffffffffu)));
}

// The id of a handle of this kind, or nothing for null and for handles of another kind.
template <class Handle>
std::optional<uint64_t> DecodeHandle(HandleTag tag, Handle handle) {
  const uint64_t raw = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  if (raw == 0 || (raw >> 32) != static_cast<uint64_t>(tag)) {
    return std::nullopt;
  }
  return raw & 0xffffffffu;
}

}  // namespace chainrig::sim
