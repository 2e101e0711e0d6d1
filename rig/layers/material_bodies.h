// The segment layer's sixteen material options: the four switches are copied once as values,
// the twelve numeric options are linked by an expression to the effect's control of the same
// meaning, so a later change of the control reaches every segment of the rig.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/aegp_types.h"
#include "rig/expression/control_names.h"
#include "rig/layers/segment_settings.h"

namespace chainrig {

enum class MaterialSetBy {
  kValue,       // the captured switch plus valueOffset, written once
  kExpression,  // LinkedMaterialBody(controlName) with the material prelude
};

struct MaterialOption {
  std::string_view name;
  // No layer stream number exists for Appears in Reflections: it is found by match name.
  std::optional<AEGP_LayerStream> layerStream;
  MaterialSetBy setBy;
  // The captured control a value-set option copies; null for a linked one.
  A_long CapturedControls::*copiedSwitch;
  // The popups count Off, On, Only from 1, the host's streams from 0.
  int valueOffset;
  // The effect control an expression-set option reads; must equal the control's name exactly.
  std::string_view controlName;
};

inline constexpr std::string_view kMaterialOptionsGroupMatchName = "ADBE Material Options Group";
inline constexpr std::string_view kAppearsInReflectionsMatchName = "ADBE Appears in Reflections";

// A value-set option copies its switch; a linked one reads the control of its own name.
constexpr MaterialOption Copied(std::string_view name, std::optional<AEGP_LayerStream> layerStream,
                                A_long CapturedControls::*copiedSwitch, int valueOffset) {
  return {name, layerStream, MaterialSetBy::kValue, copiedSwitch, valueOffset, ""};
}
constexpr MaterialOption Linked(std::string_view name, AEGP_LayerStream layerStream) {
  return {name, layerStream, MaterialSetBy::kExpression, nullptr, 0, name};
}

// In the order the options are set.
inline constexpr std::array<MaterialOption, 16> kMaterialOptions = {{
    Copied(kCastsShadowsName, AEGP_LayerStream_CASTS_SHADOWS, &CapturedControls::castsShadows, -1),
    Linked(kLightTransmissionName, AEGP_LayerStream_LIGHT_TRANSMISSION),
    Copied(kAcceptsShadowsName, AEGP_LayerStream_ACCEPTS_SHADOWS, &CapturedControls::acceptsShadows,
           -1),
    Copied(kAcceptsLightsName, AEGP_LayerStream_ACCEPTS_LIGHTS, &CapturedControls::acceptsLights,
           0),
    Copied(kAppearsInReflectionsName, std::nullopt, &CapturedControls::appearsInReflections, -1),
    Linked(kAmbientName, AEGP_LayerStream_AMBIENT_COEFF),
    Linked(kDiffuseName, AEGP_LayerStream_DIFFUSE_COEFF),
    Linked(kSpecularIntensityName, AEGP_LayerStream_SPECULAR_INTENSITY),
    Linked(kSpecularShininessName, AEGP_LayerStream_SPECULAR_SHININESS),
    Linked(kMetalName, AEGP_LayerStream_METAL),
    Linked(kReflectionIntensityName, AEGP_LayerStream_REFLECTION_INTENSITY),
    Linked(kReflectionSharpnessName, AEGP_LayerStream_REFLECTION_SHARPNESS),
    Linked(kReflectionRolloffName, AEGP_LayerStream_REFLECTION_ROLLOFF),
    Linked(kTransparencyName, AEGP_LayerStream_TRANSPARENCY_COEFF),
    Linked(kTransparencyRolloffName, AEGP_LayerStream_TRANSPARENCY_ROLLOFF),
    Linked(kIndexOfRefractionName, AEGP_LayerStream_INDEX_OF_REFRACTION),
}};

// The linked body, split around the control name.
inline constexpr std::string_view kLinkedMaterialBodyHead =
    "try {\n"
    "    thisComp.layer(motionPathLayerName).effect(effectName)(\"";
inline constexpr std::string_view kLinkedMaterialBodyTail =
    "\");\n"
    "} catch (e) {\n"
    "    value;\n"
    "}";

consteval bool MaterialTableIsConsistent() {
  for (const MaterialOption& option : kMaterialOptions) {
    const bool linked = option.setBy == MaterialSetBy::kExpression;
    if (linked == option.controlName.empty() || linked != (option.copiedSwitch == nullptr) ||
        (!option.layerStream && linked) || !IsLiteralSafe(option.controlName)) {
      return false;
    }
  }
  return true;
}
static_assert(MaterialTableIsConsistent());

inline std::string LinkedMaterialBody(std::string_view controlName) {
  std::string body(kLinkedMaterialBodyHead);
  body.append(controlName).append(kLinkedMaterialBodyTail);
  return body;
}

}  // namespace chainrig
