// The PF Handle Suite. Its functions report failure by a null result; a disposed handle keeps its
// record so that a later use of it is reported.
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

constexpr A_u_longlong kMaxHandleSize = A_u_longlong{1} << 30;

PF_Handle NewHandle(A_u_longlong size) {
  PF_Handle result = nullptr;
  HostCall(PF_HandleSuite1::kName, "host_new_handle", [&](HostState& host) {
    if (size > kMaxHandleSize) {
      HostState::Fail(PF_Err_OUT_OF_MEMORY);
    }
    result = host.NewHandle(static_cast<std::size_t>(size));
  });
  return result;
}

void* LockHandle(PF_Handle handle) {
  void* result = nullptr;
  HostCall(PF_HandleSuite1::kName, "host_lock_handle", [&](HostState& host) {
    HandleRecord& record = host.HandleOf(handle);
    ++record.locks;
    result = record.memory.data();
  });
  return result;
}

void UnlockHandle(PF_Handle handle) {
  HostRelease(PF_HandleSuite1::kName, "host_unlock_handle", [&](HostState& host) {
    HandleRecord& record = host.HandleOf(handle);
    if (record.locks == 0) {
      host.Refuse("handle is not locked");
    }
    --record.locks;
  });
}

void DisposeHandle(PF_Handle handle) {
  HostRelease(PF_HandleSuite1::kName, "host_dispose_handle",
              [&](HostState& host) { host.HandleOf(handle).Dispose(); });
}

}  // namespace

const PF_HandleSuite1* HandleSuiteTable() {
  static const PF_HandleSuite1 suite = {
      .host_new_handle = NewHandle,
      .host_lock_handle = LockHandle,
      .host_unlock_handle = UnlockHandle,
      .host_dispose_handle = DisposeHandle,
  };
  return &suite;
}

}  // namespace chainrig::sim
