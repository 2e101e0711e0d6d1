#include "cli/comp_frames.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace chainrig::cli {
namespace {

// Wide enough for a product of two 17-digit decimals and for 10 to the 38th.
__extension__ using Wide = unsigned __int128;

// A positive double as the shortest decimal that reads back as it: digits times 10 to a power.
struct Decimal {
  Wide digits = 0;
  int exponent = 0;
};

Decimal ToDecimal(double value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  Decimal d;
  bool point = false;
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
    } else {
      d.digits = d.digits * 10 + static_cast<unsigned>(*p - '0');
      d.exponent -= point ? 1 : 0;
    }
  }
  if (p != end) {
    // "e+07" or "e-06": from_chars takes the sign only when it is a minus.
    const char* from = p[1] == '+' ? p + 2 : p + 1;
    int power = 0;
    std::from_chars(from, end, power);
    d.exponent += power;
  }
  return d;
}

Wide Power10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) {
    p *= 10;
  }
  return p;
}

// The least whole number not below num / den.
std::int64_t Ceiling(Wide num, Wide den) {
  const Wide q = (num + den - 1) / den;
  return static_cast<std::int64_t>(
      std::min<Wide>(q, static_cast<Wide>(std::numeric_limits<std::int64_t>::max())));
}

}  // namespace

std::int64_t FrameCount(double duration, const FrameRate& rate) {
  const Decimal d = ToDecimal(duration);
  // duration * rate frames, as the fraction num / den: its ceiling is the frames before the end.
  Wide num = d.digits, den = 1;
  int exponent = d.exponent;
  if (rate.num > 0 && rate.den > 0) {
    num *= static_cast<Wide>(rate.num);
    den = static_cast<Wide>(rate.den);
  } else {
    const Decimal r = ToDecimal(rate.perSecond);
    num *= r.digits;
    exponent += r.exponent;
  }
  if (exponent >= 0) {
    num *= Power10(exponent);
  } else {
    den *= Power10(-exponent);
  }
  return std::max<std::int64_t>(1, Ceiling(num, den));
}

double FrameTime(std::int64_t frame, const FrameRate& rate) {
  if (rate.num > 0 && rate.den > 0) {
    return static_cast<double>(frame) * static_cast<double>(rate.den) /
           static_cast<double>(rate.num);
  }
  return static_cast<double>(frame) / rate.perSecond;
}

}  // namespace chainrig::cli
