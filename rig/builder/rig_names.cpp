/*
 * Composes the rig's tag, time stamp and names as plain strings, without host calls.
 * MakeFreeRigTag draws tags until the layer name built from one is not yet taken. Layer and folder
 * names pass through FitName, which gives no name at all instead of a shortened one, so callers
 * must handle an empty optional.
 */
#include "rig/builder/rig_names.h"

#include <algorithm>
#include <array>
#include <utility>

#include "chainrig/effect_identity.h"
#include "rig/expression/expression_format.h"

namespace chainrig {
namespace {

constexpr std::string_view kTagAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The remainder of a negative number is negative in C++, so the count is added once more: -1 of 12
// becomes 11, a usable table index.
int Wrap(int value, int count) {
  return ((value % count) + count) % count;
}

void AppendDigits(std::string& out, int value, int digits) {
  int limit = 1;
  for (int i = 0; i < digits; ++i) {
    limit *= 10;
  }
  // Clamping keeps the field width fixed: with two digits 7 gives "07", 123 gives "99" and -5
  // gives "00".
  int rest = std::clamp(value, 0, limit - 1);
  std::string field(static_cast<std::size_t>(digits), '0');
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    *it = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  out += field;
}

std::optional<std::string> FitName(std::string name) {
  // The size must stay below the buffer's to leave room for the terminating zero; a zero inside
  // the text would end the name early for C string readers.
  if (name.size() >= kNameBufferSize || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return std::optional<std::string>(std::move(name));
}

}  // namespace

std::string MakeRigTag(RandomDraws& draws) {
  return MakeRigTag([&draws] { return draws.Next(); });
}

std::string MakeRigTag(const std::function<int()>& nextDraw) {
  const int alphabetSize = static_cast<int>(kTagAlphabet.size());
  std::string tag;
  for (std::size_t i = 0; i < kRigTagLength; ++i) {
    // With 36 characters in the alphabet, a draw of 38 wraps to index 2 and adds '2'.
    tag += kTagAlphabet[static_cast<std::size_t>(Wrap(nextDraw(), alphabetSize))];
  }
  return tag;
}

std::optional<std::string> MakeFreeRigTag(RandomDraws& draws,
                                          const std::vector<std::string>& taken) {
  for (int i = 0; i < kMaxTagDraws; ++i) {
    std::string tag = MakeRigTag(draws);
    const std::optional<std::string> name = MotionPathLayerName(tag);
    // `taken` holds whole layer names, not bare tags, so the comparison is made on the finished
    // name.
    if (name && std::find(taken.begin(), taken.end(), *name) == taken.end()) {
      return tag;
    }
  }
  // Reached when none of the kMaxTagDraws tags gave a name that both fits and is free.
  return std::nullopt;
}

std::string MakeTimeStamp(const CalendarTime& time) {
  std::string stamp;
  stamp.reserve(kTimeStampLength);
  stamp += kWeekdays[static_cast<std::size_t>(Wrap(time.weekday, 7))];
  stamp += ' ';
  stamp += kMonths[static_cast<std::size_t>(Wrap(time.month - 1, 12))];
  stamp += ' ';
  AppendDigits(stamp, time.day, 2);
  stamp += ' ';
  AppendDigits(stamp, time.hour, 2);
  stamp += ':';
  AppendDigits(stamp, time.minute, 2);
  stamp += ':';
  AppendDigits(stamp, time.second, 2);
  stamp += ' ';
  AppendDigits(stamp, time.year, 4);
  // The line break is part of the stamp, as in "Mon Jan 05 09:03:07 2026" plus one character, and
  // ElementsFolderName appends the stamp unchanged.
  stamp += '\n';
  return stamp;
}

std::optional<std::string> MotionPathLayerName(std::string_view rigTag) {
  std::string name(kEffectName);
  name.append(" [").append(rigTag).append("]");
  return FitName(std::move(name));
}

std::optional<std::string> ElementsFolderName(std::string_view timeStamp) {
  std::string name(kEffectName);
  name.append(" Elements ").append(timeStamp);
  return FitName(std::move(name));
}

std::string PointLayerName(std::int32_t point) {
  return std::to_string(point);
}

}  // namespace chainrig
