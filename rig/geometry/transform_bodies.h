// Expressions on a segment layer's transform. Segment layers stand right below the numSegs + 1
// point layers, so the segment at `index` starts at layer (index - numSegs) - 1 and ends at
// layer index - numSegs.
#pragma once

#include <string_view>

#include "chainrig/effect_identity.h"
#include "rig/expression/control_names.h"

namespace chainrig {

// Without prelude. Middle of the left edge, so the layer extends from its position along x.
inline constexpr std::string_view kSegmentAnchorBody = "[0, height / 2, 0];";

// Prelude: numSegs.
inline constexpr std::string_view kSegmentPositionBody =
    "try {\n"
    "    L = thisComp.layer((index - numSegs) - 1);\n"
    "    L.toWorld(L.transform.anchorPoint);\n"
    "} catch (e) {\n"
    "    value;\n"
    "}";

// Prelude: numSegs, motionPathLayerName, effectName. The height is read from the Width control.
static_assert(IsLiteralSafe(kWidthName));
inline constexpr auto kSegmentScaleText = JoinTexts(
    "try {\n"
    "    h = thisComp.layer(motionPathLayerName).effect(effectName)(\"",
    kWidthName,
    "\");\n"
    "    L1 = thisComp.layer((index - numSegs) - 1);\n"
    "    L2 = thisComp.layer(index - numSegs);\n"
    "    compPar = thisComp.pixelAspect;\n"
    "    layerPar = source.pixelAspect;\n"
    "    A = L1.toWorld(L1.transform.anchorPoint);\n"
    "    B = L2.toWorld(L2.transform.anchorPoint);\n"
    "    d = Math.sqrt(Math.pow((B[0] - A[0]) * compPar, 2) + Math.pow(B[1] - A[1], 2) + "
    "Math.pow(B[2] - A[2], 2));\n"
    "    sx = (100 * d) / (width * layerPar);\n"
    "    sy = (100 * h) / height;\n"
    "    [sx, sy, value[2]];\n"
    "} catch (e) {\n"
    "    value;\n"
    "}");
inline constexpr std::string_view kSegmentScaleBody{kSegmentScaleText.data(),
                                                    kSegmentScaleText.size() - 1};

// Prelude: numSegs. Lines end in CR LF. The singular Euler branches are taken only at a true
// singularity: a wider band would snap nearly vertical segments to exactly vertical.
inline constexpr std::string_view kSegmentOrientationBody =
    "function angleBetween(v1, v2) {\r\n"
    "    var n = length(v1) * length(v2);\r\n"
    "    return n == 0 ? 0 : radiansToDegrees(Math.acos(clamp(dot(v1, v2), -1, 1) / n));\r\n"
    "}\r\n"
    "\r\n"
    "function toEuler(x, y, z, angle) {\r\n"
    "    var s = Math.sin(angle);\r\n"
    "    var c = Math.cos(angle);\r\n"
    "    var t = 1 - c;\r\n"
    "    if (((x * y * t) + (z * s)) > 0.9999999999) {\r\n"
    "        heading = 2 * Math.atan2(x * Math.sin(angle / 2), Math.cos(angle / 2));\r\n"
    "        attitude = Math.PI / 2;\r\n"
    "        bank = 0;\r\n"
    "    } else if (((x * y * t) + (z * s)) < -0.9999999999) {\r\n"
    "        heading = -2 * Math.atan2(x * Math.sin(angle / 2), Math.cos(angle / 2));\r\n"
    "        attitude = -Math.PI / 2;\r\n"
    "        bank = 0;\r\n"
    "    } else {\r\n"
    "        heading = Math.atan2((y * s) - (x * z * t), 1 - (((y * y) + (z * z)) * t));\r\n"
    "        attitude = Math.asin((x * y * t) + (z * s));\r\n"
    "        bank = Math.atan2((x * s) - (y * z * t), 1 - (((x * x) + (z * z)) * t));\r\n"
    "    }\r\n"
    "    return [bank, heading, attitude];\r\n"
    "}\r\n"
    "try {\r\n"
    "    L1 = thisComp.layer((index - numSegs) - 1);\r\n"
    "    L2 = thisComp.layer(index - numSegs);\r\n"
    "    compPar = thisComp.pixelAspect;\r\n"
    "    A = L1.toWorld(L1.transform.anchorPoint);\r\n"
    "    B = L2.toWorld(L2.transform.anchorPoint);\r\n"
    "    u = normalize(toWorldVec([1, 0, 0]));\r\n"
    "    temp = [(B[0] - A[0]) * compPar, B[1] - A[1], B[2] - A[2]];\r\n"
    "    v = normalize(temp);\r\n"
    "    angle = angleBetween(u, v);\r\n"
    "    axis = cross(u, v);\r\n"
    "    if (axis[0] == 0 && axis[1] == 0 && axis[2] == 0) {\r\n"
    "        axis = [0, 1, 0]\r\n"
    "    }\r\n"
    "    axis = normalize(axis);\r\n"
    "    rots = toEuler(axis[0], axis[1], axis[2], degreesToRadians(angle));\r\n"
    "    [0, radiansToDegrees(rots[1]), radiansToDegrees(rots[2])];\r\n"
    "} catch (e) {\r\n"
    "    value;\r\n"
    "};";

}  // namespace chainrig
