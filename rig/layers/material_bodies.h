// The segment layer's sixteen material options: the four switches are copied once as values,
// the twelve numeric options are linked by an expression to the effect's control of the same
// meaning, so a later change of the control reaches every segment of the rig.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/aegp_types.h"

namespace chainrig {

enum class MaterialSetBy {
  kValue,       // the captured switch plus valueOffset, written once
  kExpression,  // LinkedMaterialBody(controlName) with the material prelude
};

// The captured control a value-set option copies.
enum class MaterialSwitch {
  kNone,
  kCastsShadows,
  kAcceptsShadows,
  kAcceptsLights,
  kAppearsInReflections,
};

struct MaterialOption {
  std::string_view name;
  // No layer stream number exists for Appears in Reflections: it is found by match name.
  std::optional<AEGP_LayerStream> layerStream;
  MaterialSetBy setBy;
  MaterialSwitch copiedSwitch;
  // The popups count Off, On, Only from 1, the host's streams from 0.
  int valueOffset;
  // The effect control an expression-set option reads; must equal the control's name exactly.
  std::string_view controlName;
};

inline constexpr std::string_view kMaterialOptionsGroupMatchName = "ADBE Material Options Group";
inline constexpr std::string_view kAppearsInReflectionsMatchName = "ADBE Appears in Reflections";

// In the order the options are set.
inline constexpr std::array<MaterialOption, 16> kMaterialOptions = {{
    {"Casts Shadows", AEGP_LayerStream_CASTS_SHADOWS, MaterialSetBy::kValue,
     MaterialSwitch::kCastsShadows, -1, ""},
    {"Light Transmission", AEGP_LayerStream_LIGHT_TRANSMISSION, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Light Transmission"},
    {"Accepts Shadows", AEGP_LayerStream_ACCEPTS_SHADOWS, MaterialSetBy::kValue,
     MaterialSwitch::kAcceptsShadows, -1, ""},
    {"Accepts Lights", AEGP_LayerStream_ACCEPTS_LIGHTS, MaterialSetBy::kValue,
     MaterialSwitch::kAcceptsLights, 0, ""},
    {"Appears in Reflections", std::nullopt, MaterialSetBy::kValue,
     MaterialSwitch::kAppearsInReflections, -1, ""},
    {"Ambient", AEGP_LayerStream_AMBIENT_COEFF, MaterialSetBy::kExpression, MaterialSwitch::kNone,
     0, "Ambient"},
    {"Diffuse", AEGP_LayerStream_DIFFUSE_COEFF, MaterialSetBy::kExpression, MaterialSwitch::kNone,
     0, "Diffuse"},
    {"Specular Intensity", AEGP_LayerStream_SPECULAR_INTENSITY, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Specular Intensity"},
    {"Specular Shininess", AEGP_LayerStream_SPECULAR_SHININESS, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Specular Shininess"},
    {"Metal", AEGP_LayerStream_METAL, MaterialSetBy::kExpression, MaterialSwitch::kNone, 0,
     "Metal"},
    {"Reflection Intensity", AEGP_LayerStream_REFLECTION_INTENSITY, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Reflection Intensity"},
    {"Reflection Sharpness", AEGP_LayerStream_REFLECTION_SHARPNESS, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Reflection Sharpness"},
    {"Reflection Rolloff", AEGP_LayerStream_REFLECTION_ROLLOFF, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Reflection Rolloff"},
    {"Transparency", AEGP_LayerStream_TRANSPARENCY_COEFF, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Transparency"},
    {"Transparency Rolloff", AEGP_LayerStream_TRANSPARENCY_ROLLOFF, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Transparency Rolloff"},
    {"Index of Refraction", AEGP_LayerStream_INDEX_OF_REFRACTION, MaterialSetBy::kExpression,
     MaterialSwitch::kNone, 0, "Index of Refraction"},
}};

// The linked body, split around the control name; the names go in unescaped, so none may
// hold a character that would end the literal.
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
    if (linked == option.controlName.empty() ||
        linked != (option.copiedSwitch == MaterialSwitch::kNone)) {
      return false;
    }
    for (const char c : option.controlName) {
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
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
