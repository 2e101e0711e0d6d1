// A command's message to the user: the host's message buffer, written through the host's own
// formatter so that numbers read as the host prints them.
#pragma once

#include "host/pf_types.h"

namespace chainrig {

class HostMessage {
 public:
  HostMessage(const PF_InData* in_data, PF_OutData* out_data)
      : in_data_(in_data), out_data_(out_data) {}

  template <class... Args>
  void Write(const char* format, Args... args) const {
    in_data_->utils->ansi.sprintf(out_data_->return_msg, format, args...);
  }

 private:
  const PF_InData* in_data_;
  PF_OutData* out_data_;
};

}  // namespace chainrig
