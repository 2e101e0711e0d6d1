// Mask path expression of a segment solid: re-times the two mask keys to the motion path layer's
// current position keys i and i+1, i read back from the solid's name "Segment n". Installed with
// the reveal prelude (startKeyIndex, compName, motionPathLayerName, lastSegRevealDur).
#pragma once

#include <cstdint>
#include <string_view>

namespace chainrig {

// The reveals count the motion path's keys from 1, as the expression language does: segment 1
// opens from key 1.
inline constexpr std::int32_t kRevealStartKeyIndex = 1;
// Frames over which the last segment opens when its end key is missing.
inline constexpr std::int32_t kLastSegRevealDur = 10;

inline constexpr std::string_view kRevealBody =
    "try {\n"
    "    L = comp(compName).layer(motionPathLayerName);\n"
    "    i = (startKeyIndex - 1) + parseInt(name.split(\" \").pop());\n"
    "    posk1t = L.transform.position.key(i).time;\n"
    "    posk2t = posk1t + (lastSegRevealDur * thisComp.frameDuration);\n"
    "    if ((i + 1) <= L.transform.position.numKeys) {\n"
    "        posk2t = L.transform.position.key(i + 1).time\n"
    "    }\n"
    "    mk1t = key(1).time;\n"
    "    mk2t = key(2).time;\n"
    "    if (time < posk1t) {\n"
    "        t = mk1t\n"
    "    } else if (time > posk2t) {\n"
    "        t = mk2t\n"
    "    } else {\n"
    "        a = (mk2t - mk1t) / (posk2t - posk1t);\n"
    "        b = mk2t - (a * posk2t);\n"
    "        t = (a * time) + b;\n"
    "    }\n"
    "    valueAtTime(t);\n"
    "} catch (e) {\n"
    "    value;\n"
    "}";

}  // namespace chainrig
