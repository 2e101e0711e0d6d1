#pragma once

#include "sim/session.h"

namespace chainrig::cli {

// What the host does when the effect is applied: global setup, then parameter setup.
inline PF_Err ApplyEffect(sim::Session& session) {
  const PF_Err err = session.GlobalSetup();
  return err != PF_Err_NONE ? err : session.ParamsSetup();
}

}  // namespace chainrig::cli
