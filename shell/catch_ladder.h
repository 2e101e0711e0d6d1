// What the entry point does with anything a command throws: a host error gives its own code,
// running out of memory the host's out-of-memory code, anything else a host-visible failure.
// Nothing crosses back into the host.
#pragma once

#include <new>

#include "host/host_error.h"
#include "host/pf_types.h"

namespace chainrig {

template <class Command>
PF_Err RunCaught(Command&& command) noexcept {
  try {
    return command();
  } catch (const HostError& error) {
    return error.code;
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

}  // namespace chainrig
