// Guards for every reference the effect obtains from the host. Each one releases through a suite
// that was acquired before it was made (acquiring while unwinding could throw again) and reports
// the release's error into the operation's chain. Release() lets an operation release in the order
// it must; the destructor releases whatever is still held on every other path.
#pragma once

#include <cstddef>

#include "host/error_chain.h"
#include "host/suites.h"

namespace chainrig {

template <class Handle, class Suite, A_Err (*Dispose)(const Suite&, Handle)>
class HostRef {
 public:
  HostRef(ErrorChain& chain, const Suite& suite) : chain_(chain), suite_(suite) {}
  ~HostRef() { Release(); }
  HostRef(const HostRef&) = delete;
  HostRef& operator=(const HostRef&) = delete;

  Handle* Out() { return &handle_; }
  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  void Release() {
    if (handle_ != nullptr) {
      Handle held = handle_;
      handle_ = nullptr;
      chain_.Note(Dispose(suite_, held));
    }
  }

 private:
  ErrorChain& chain_;
  const Suite& suite_;
  Handle handle_ = nullptr;
};

namespace guard_detail {
inline A_Err DisposeStream(const AEGP_StreamSuite& s, AEGP_StreamRefH h) {
  return s.AEGP_DisposeStream(h);
}
inline A_Err DisposeEffect(const AEGP_EffectSuite& s, AEGP_EffectRefH h) {
  return s.AEGP_DisposeEffect(h);
}
inline A_Err DisposeMask(const AEGP_LayerMaskSuite& s, AEGP_MaskRefH h) {
  return s.AEGP_DisposeMask(h);
}
inline A_Err ReleaseImage(const DRAWBOT_SupplierSuite1& s, DRAWBOT_ImageRef h) {
  return s.ReleaseObject(h);
}
}  // namespace guard_detail

using StreamRef = HostRef<AEGP_StreamRefH, AEGP_StreamSuite, guard_detail::DisposeStream>;
using EffectRef = HostRef<AEGP_EffectRefH, AEGP_EffectSuite, guard_detail::DisposeEffect>;
using MaskRef = HostRef<AEGP_MaskRefH, AEGP_LayerMaskSuite, guard_detail::DisposeMask>;
using DrawbotImage = HostRef<DRAWBOT_ImageRef, DRAWBOT_SupplierSuite1, guard_detail::ReleaseImage>;

// A stream value is held once the host has filled it in (it then names its stream).
class StreamValue {
 public:
  StreamValue(ErrorChain& chain, const AEGP_StreamSuite& suite) : chain_(chain), suite_(suite) {}
  ~StreamValue() { Release(); }
  StreamValue(const StreamValue&) = delete;
  StreamValue& operator=(const StreamValue&) = delete;

  AEGP_StreamValue2* Out() { return &value_; }
  AEGP_StreamValue2& Get() { return value_; }
  explicit operator bool() const { return value_.streamH != nullptr; }

  void Release() {
    if (value_.streamH != nullptr) {
      chain_.Note(suite_.AEGP_DisposeStreamValue(&value_));
      value_ = AEGP_StreamValue2{};
    }
  }

 private:
  ErrorChain& chain_;
  const AEGP_StreamSuite& suite_;
  AEGP_StreamValue2 value_{};
};

// Reads the stream's value at that composition time, lets change alter it, and sets it back.
template <class Change>
void ChangeStreamValue(ErrorChain& chain, const AEGP_StreamSuite& streams, AEGP_PluginID pluginId,
                       AEGP_StreamRefH stream, const A_Time& time, Change change) {
  StreamValue value(chain, streams);
  chain.Call(streams.AEGP_GetNewStreamValue, pluginId, stream, AEGP_LTimeMode_CompTime, &time,
             A_Boolean{1}, value.Out());
  change(value.Get().val);
  chain.Call(streams.AEGP_SetStreamValue, pluginId, stream, value.Out());
  value.Release();
}

// A host memory handle, with its lock. Handle functions report failure by a null result.
class HostHandle {
 public:
  explicit HostHandle(const PF_HandleSuite1& suite) : suite_(suite) {}
  ~HostHandle() { Dispose(); }
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;

  bool Allocate(std::size_t size) {
    handle_ = suite_.host_new_handle(size);
    return handle_ != nullptr;
  }
  void* Lock() {
    locked_ = suite_.host_lock_handle(handle_);
    return locked_;
  }
  void Unlock() {
    if (locked_ != nullptr) {
      suite_.host_unlock_handle(handle_);
      locked_ = nullptr;
    }
  }
  void Dispose() {
    Unlock();
    if (handle_ != nullptr) {
      suite_.host_dispose_handle(handle_);
      handle_ = nullptr;
    }
  }
  // Hands the handle over to the host (for example as global data); the guard forgets it.
  PF_Handle Detach() {
    Unlock();
    PF_Handle handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  const PF_HandleSuite1& suite_;
  PF_Handle handle_ = nullptr;
  void* locked_ = nullptr;
};

}  // namespace chainrig
