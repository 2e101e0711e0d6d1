// The plug-in's one global record, held in the host handle that comes back as
// in_data->global_data. Control fields are filled by the capture on every parameter change; the
// rig is handed them as plain values, never the record.
#pragma once

#include "host/aegp_types.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

struct GlobalData : CapturedControls {
  AEGP_PluginID pluginId;
};

// Null when global setup could not install the record; callers must not touch it then.
inline GlobalData* GetGlobalData(const PF_InData* in_data) {
  if (in_data->global_data == nullptr || *in_data->global_data == nullptr) {
    return nullptr;
  }
  return static_cast<GlobalData*>(*in_data->global_data);
}

}  // namespace chainrig
