// Every name the rig builder gives: the rig tag, the time stamp and the names of the layers,
// compositions and folders it makes. Pure: the caller supplies the draws and the local time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/builder/random_draws.h"

namespace chainrig {

// Names go to the host in buffers of this size, terminating zero included.
inline constexpr std::size_t kNameBufferSize = 260;

inline constexpr char kSolidsFolderName[] = "Solids";
inline constexpr char kPathPrecompName[] = "Path Precomp";

inline constexpr std::size_t kRigTagLength = 4;
inline constexpr std::size_t kTimeStampLength = 25;

struct CalendarTime {
  int year = 1970;
  int month = 1;  // 1 .. 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
};

// Four characters of "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", each the draw modulo 36, first
// draw first.
std::string MakeRigTag(RandomDraws& draws);
std::string MakeRigTag(const std::function<int()>& nextDraw);

// Tags drawn for one rig before the composition is taken to hold no free one.
inline constexpr int kMaxTagDraws = 1000;

// Draws tags until the motion path layer's name made from one is not among `taken` (the names of
// the composition's layers), so two rigs of one composition never share a tag; none when
// kMaxTagDraws tags were all taken.
std::optional<std::string> MakeFreeRigTag(RandomDraws& draws,
                                          const std::vector<std::string>& taken);

// "Www Mmm DD HH:MM:SS YYYY\n" from fixed English names, whatever the C locale. A field out of
// its range is brought into it (weekday and month wrap, numbers are clamped to their digits), so
// the stamp always has exactly kTimeStampLength characters.
std::string MakeTimeStamp(const CalendarTime& time);

// "Chainrig [TAG]"; none when the name would not fit a name buffer or holds a zero byte.
std::optional<std::string> MotionPathLayerName(std::string_view rigTag);

// "Chainrig Elements " and the time stamp, line feed included; none as above.
std::optional<std::string> ElementsFolderName(std::string_view timeStamp);

// "%d" with the point's 0-based number.
std::string PointLayerName(std::int32_t point);

}  // namespace chainrig
