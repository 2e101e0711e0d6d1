#pragma once

#include "sim/host/session.h"

namespace chainrig::cli {

// What the host does when the effect is applied: global setup, then parameter setup. It stops
// after global setup when that ends with an error or leaves a message (the effect declining, as
// it does on a host older than it supports).
inline PF_Err ApplyEffect(sim::Session& session) {
  const PF_Err err = session.GlobalSetup();
  if (err != PF_Err_NONE || !session.Message().empty()) {
    return err;
  }
  return session.ParamsSetup();
}

}  // namespace chainrig::cli
