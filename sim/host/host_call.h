// The one way a host function is run: counted and logged, failed on purpose when the fault plan
// says so, its handles looked up, and nothing thrown past it.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "host/aegp_types.h"
#include "host/pf_types.h"
#include "sim/host/host_functions.h"
#include "sim/host/host_state.h"
#include "sim/model/project_error.h"

namespace chainrig::sim {

template <class Body>
A_Err RunGuarded(HostState& host, const char* fn, Body& body) noexcept {
  const HostState::Running running(host, fn);
  try {
    body(host);
    return PF_Err_NONE;
  } catch (const HostFunctionError& e) {
    return e.code;
  } catch (const ProjectError& e) {
    host.Explain(e.what());
    return e.code();
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (const std::exception& e) {
    host.Misuse(fn, std::string("host fault: ") + e.what());
    host.Explain(std::string("host fault: ") + e.what());
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

// The suite of a host function that belongs to none (an in_data callback).
inline constexpr const char* kNoSuite = "";

// Which suite, and which version of it, a call came through. A function serves every version of
// its suite, so the version is the one the effect holds (the latest acquired where it holds two).
struct CallSuite {
  static constexpr int32_t kHeldVersion = HostState::kHeldVersion;
  // Implicit, so that a call site names its suite by the suite's kName alone.
  CallSuite(const char* suiteName, int32_t suiteVersion = kHeldVersion)  // NOLINT
      : name(suiteName), version(suiteVersion) {}
  const char* name;
  int32_t version;
};

// A counted host call: an injected failure returns before the call has any effect.
template <class Body>
A_Err HostCall(CallSuite suite, HostFunction fn, Body&& body) noexcept {
  HostState* host = HostState::Current();
  if (host == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  if (A_Err injected = host->BeginCall(fn.name(), suite.name, suite.version)) {
    host->EndCall(injected);
    return injected;
  }
  const A_Err err = RunGuarded(*host, fn.name(), body);
  host->EndCall(err);
  return err;
}

// A counted release or close: it happens whatever the fault plan says, which then only decides
// the result.
template <class Body>
A_Err HostRelease(CallSuite suite, HostFunction fn, Body&& body) noexcept {
  HostState* host = HostState::Current();
  if (host == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  const A_Err injected = host->BeginCall(fn.name(), suite.name, suite.version);
  const A_Err err = RunGuarded(*host, fn.name(), body);
  const A_Err result = injected != PF_Err_NONE ? injected : err;
  host->EndCall(result);
  return result;
}

}  // namespace chainrig::sim
