// Warnings of the path and name checks, formats for the host's ANSI formatting callback.
#pragma once

namespace chainrig {

inline constexpr char kKeyframesMessage[] =
    "Chainrig Warning:\rThe motion path layer must have at least two position keyframes.";

// Segment number (1-based), maximum allowed, current.
inline constexpr char kSegmentTooLongMessage[] =
    "Chainrig Warning:\rSegment %d is too long.\rMaximum allowed: %d\rCurrent: %d";

// Maximum allowed, current.
inline constexpr char kPathTooLongMessage[] =
    "Chainrig Warning:\rThe motion path is too long.\rMaximum allowed: %d\rCurrent: %d";

inline constexpr char kNoLengthMessage[] =
    "Chainrig Warning:\rThe motion path has no length: its keyframes all lie at one place.";

// A name that makes a text of the rig too long for the host's buffers; nothing is built.
inline constexpr char kCompNameTooLongMessage[] =
    "Chainrig Warning:\rThe composition name is too long for the reveal animation.\rShorten the "
    "name of the composition that holds the motion path layer.";
inline constexpr char kLayerNameTooLongMessage[] =
    "Chainrig Warning:\rThe motion path layer's new name is too long for the rig's expressions.";

}  // namespace chainrig
