/*
 * Checks the simulated host's formatter against fixed strings: the printf conversions it supports,
 * truncation at the capacity, and the conversions it refuses. Each case goes through one variadic
 * helper, which also checks the returned length.
 */
#include "sim/host/ansi_format.h"

#include <gtest/gtest.h>

#include <cstdarg>

namespace chainrig {
namespace {

// The capacity passed in must not exceed the 512 bytes of the local buffer.
std::string Format(std::size_t capacity, std::string* refused, const char* format, ...) {
  char out[512];
  va_list args;
  va_start(args, format);
  const int n = sim::FormatAnsi(out, capacity, format, args, refused);
  va_end(args);
  // The result counts the characters actually written, even after truncation, where vsnprintf
  // would return the full length.
  EXPECT_EQ(static_cast<std::size_t>(n), std::string(out).size());
  return out;
}

TEST(AnsiFormat, FormatsTheConversionsLikePrintf) {
  EXPECT_EQ(Format(256, nullptr, "%s [%s]", "Chainrig", "7QX2"), "Chainrig [7QX2]");
  EXPECT_EQ(Format(256, nullptr, "Segment %d is %d|%i", 3, -32000, 7), "Segment 3 is -32000|7");
  EXPECT_EQ(Format(256, nullptr, "%5d|%-4d|%05d|%+d", 42, 7, 31, 2), "   42|7   |00031|+2");
  EXPECT_EQ(Format(256, nullptr, "%*d|%.*f", 4, 9, 2, 3.14159), "   9|3.14");
  EXPECT_EQ(Format(256, nullptr, "%u %x %X %o %c%%", 4000000000u, 255u, 255u, 8u, 'Z'),
            "4000000000 ff FF 10 Z%");
  EXPECT_EQ(Format(256, nullptr, "%ld %lld %zu", 123456789L, -9000000000LL, std::size_t{5}),
            "123456789 -9000000000 5");
  // The double nearest to 1.005 lies just below it, hence 1.00 and not 1.01.
  EXPECT_EQ(Format(256, nullptr, "%.2f %g %e", 1.005, 0.5, 1234.5), "1.00 0.5 1.234500e+03");
  EXPECT_EQ(Format(256, nullptr, "%.3s|%s", "abcdef", static_cast<const char*>(nullptr)),
            "abc|(null)");
  EXPECT_EQ(Format(256, nullptr, "line\rnext"), "line\rnext");
}

TEST(AnsiFormat, NeverWritesPastItsCapacity) {
  // One of the 8 bytes holds the terminator, which leaves seven characters.
  EXPECT_EQ(Format(8, nullptr, "%s", "0123456789"), "0123456");
  EXPECT_EQ(Format(1, nullptr, "%d", 12345), "");
  const std::string long256 = Format(256, nullptr, "%300d", 1);
  EXPECT_EQ(long256.size(), 255u);
}

TEST(AnsiFormat, RefusesPercentNAndUnknownConversions) {
  std::string refused;
  int written = 0;
  // Refused conversions stay in the output as text and are collected in order; the pointer given
  // for %n is never written through.
  EXPECT_EQ(Format(256, &refused, "a%nb%kc", &written), "a%nb%kc");
  EXPECT_EQ(refused, "%n%k");
  EXPECT_EQ(written, 0);
}

}  // namespace
}  // namespace chainrig
