// The names of the effect's material controls. The effect's control table names its controls
// with these, and the linked material bodies read the controls by the same names.
#pragma once

namespace chainrig {

inline constexpr const char* kCastsShadowsName = "Casts Shadows";
inline constexpr const char* kLightTransmissionName = "Light Transmission";
inline constexpr const char* kAcceptsShadowsName = "Accepts Shadows";
inline constexpr const char* kAcceptsLightsName = "Accepts Lights";
inline constexpr const char* kAppearsInReflectionsName = "Appears in Reflections";
inline constexpr const char* kAmbientName = "Ambient";
inline constexpr const char* kDiffuseName = "Diffuse";
inline constexpr const char* kSpecularIntensityName = "Specular Intensity";
inline constexpr const char* kSpecularShininessName = "Specular Shininess";
inline constexpr const char* kMetalName = "Metal";
inline constexpr const char* kReflectionIntensityName = "Reflection Intensity";
inline constexpr const char* kReflectionSharpnessName = "Reflection Sharpness";
inline constexpr const char* kReflectionRolloffName = "Reflection Rolloff";
inline constexpr const char* kTransparencyName = "Transparency";
inline constexpr const char* kTransparencyRolloffName = "Transparency Rolloff";
inline constexpr const char* kIndexOfRefractionName = "Index of Refraction";

}  // namespace chainrig
