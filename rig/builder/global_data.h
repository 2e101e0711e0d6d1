// The plug-in's one global record, held in the host handle that comes back as
// in_data->global_data. Control fields are filled by the capture on every parameter change.
#pragma once

#include "host/aegp_types.h"

namespace chainrig {

struct GlobalData {
  AEGP_PluginID pluginId;
  A_long width;
  A_long colorTheme;
  PF_Pixel startColor;
  PF_Pixel endColor;
  A_long revealAnimation;
  A_long motionBlur;
  A_long uprezFactor;
  A_long cornerJoint;
  A_long castsShadows;
  A_long acceptsShadows;
  A_long acceptsLights;
  A_long appearsInReflections;
};

// Null when global setup could not install the record; callers must not touch it then.
inline GlobalData* GetGlobalData(const PF_InData* in_data) {
  if (in_data->global_data == nullptr || *in_data->global_data == nullptr) {
    return nullptr;
  }
  return static_cast<GlobalData*>(*in_data->global_data);
}

}  // namespace chainrig
