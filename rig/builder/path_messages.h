// Warnings of the path and name checks, formats for the host's ANSI formatting callback.
#pragma once

#include "chainrig/effect_identity.h"

namespace chainrig {

inline constexpr auto kKeyframesMessage =
    JoinTexts(kWarningPrefix, "\rThe motion path layer must have at least two position keyframes.");

// Segment number (1-based), maximum allowed, current.
inline constexpr auto kSegmentTooLongMessage =
    JoinTexts(kWarningPrefix, "\rSegment %d is too long.\rMaximum allowed: %d\rCurrent: %d");

// Maximum allowed, current.
inline constexpr auto kPathTooLongMessage =
    JoinTexts(kWarningPrefix, "\rThe motion path is too long.\rMaximum allowed: %d\rCurrent: %d");

inline constexpr auto kNoLengthMessage = JoinTexts(
    kWarningPrefix, "\rThe motion path has no length: its keyframes all lie at one place.");

// A name that makes a text of the rig too long for the host's buffers; nothing is built.
inline constexpr auto kCompNameTooLongMessage =
    JoinTexts(kWarningPrefix,
              "\rThe composition name is too long for the reveal animation.\rShorten the "
              "name of the composition that holds the motion path layer.");
inline constexpr auto kLayerNameTooLongMessage = JoinTexts(
    kWarningPrefix, "\rThe motion path layer's new name is too long for the rig's expressions.");

}  // namespace chainrig
