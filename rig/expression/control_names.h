// The names of the effect's controls that expressions read. The effect's control table names its
// controls with these, and the bodies find the controls by the same names; the names go into the
// bodies unescaped, so none may hold a character that would end a string literal.
#pragma once

#include <string_view>

namespace chainrig {

inline constexpr char kWidthName[] = "Width";

inline constexpr char kCastsShadowsName[] = "Casts Shadows";
inline constexpr char kLightTransmissionName[] = "Light Transmission";
inline constexpr char kAcceptsShadowsName[] = "Accepts Shadows";
inline constexpr char kAcceptsLightsName[] = "Accepts Lights";
inline constexpr char kAppearsInReflectionsName[] = "Appears in Reflections";
inline constexpr char kAmbientName[] = "Ambient";
inline constexpr char kDiffuseName[] = "Diffuse";
inline constexpr char kSpecularIntensityName[] = "Specular Intensity";
inline constexpr char kSpecularShininessName[] = "Specular Shininess";
inline constexpr char kMetalName[] = "Metal";
inline constexpr char kReflectionIntensityName[] = "Reflection Intensity";
inline constexpr char kReflectionSharpnessName[] = "Reflection Sharpness";
inline constexpr char kReflectionRolloffName[] = "Reflection Rolloff";
inline constexpr char kTransparencyName[] = "Transparency";
inline constexpr char kTransparencyRolloffName[] = "Transparency Rolloff";
inline constexpr char kIndexOfRefractionName[] = "Index of Refraction";

// Whether a name can stand between the quotes of a body's string literal as it is.
constexpr bool IsLiteralSafe(std::string_view name) {
  for (const char c : name) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  return true;
}

}  // namespace chainrig
