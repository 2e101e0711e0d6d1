/*
 * Expands a printf format one conversion at a time into a string, then copies as much as fits into
 * the caller's buffer. Each conversion is cut out of the format, rebuilt with its width and
 * precision as digits, and given to snprintf through One with a single argument. The argument's
 * type must be known before it is fetched from the list, so the length letters and the conversion
 * letter are both read first.
 */
#include "sim/host/ansi_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace chainrig::sim {
namespace {

// Formats one conversion, whose whole text (from '%' on) is given, with one argument.
template <class T>
std::string One(const std::string& conversion, T value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
  if (n < 0) {
    return {};
  }
  // A result of exactly 128 characters does not fit either, because the terminating zero needs a
  // byte; such a text is formatted again into a string of the size snprintf reported.
  if (static_cast<std::size_t>(n) < sizeof small) {
    return std::string(small, static_cast<std::size_t>(n));
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), conversion.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

}  // namespace

int FormatAnsi(char* out, std::size_t capacity, const char* format, va_list args,
               std::string* refused) {
  std::string text;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      text.push_back(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      text.push_back('%');
      ++p;
      continue;
    }
    std::string conversion = "%";
    // strchr also matches the terminating zero, so without the first test this loop would run past
    // the end of the format.
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
      conversion.push_back(*p++);
    }
    if (*p == '*') {
      // The width is fetched before the value, in the order the caller passed them. A width of -5
      // gives "%-5d", which aligns left, as C defines for a negative width.
      conversion += std::to_string(va_arg(args, int));
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') {
        conversion.push_back(*p++);
      }
    }
    if (*p == '.') {
      conversion.push_back(*p++);
      if (*p == '*') {
        conversion += std::to_string(va_arg(args, int));
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          conversion.push_back(*p++);
        }
      }
    }
    std::string length;
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
      length.push_back(*p++);
    }
    const char conv = *p;
    // A format that ends inside a conversion leaves p on the zero: the outer loop then stops, and
    // the default case copies the unfinished text.
    if (conv != '\0') {
      ++p;
    }
    const std::string full = conversion + length + conv;
    switch (conv) {
      case 'd':
      case 'i':
        if (length == "l") {
          text += One(full, va_arg(args, long));
        } else if (length == "ll" || length == "q" || length == "j") {
          // Lengths q and j are read as long long and printed with ll, so "%qd" goes to snprintf
          // as "%lld".
          text += One(conversion + "lld", static_cast<long long>(va_arg(args, long long)));
        } else if (length == "z" || length == "t") {
          text += One(conversion + "td", va_arg(args, std::ptrdiff_t));
        } else {
          // int and shorter promote to int; the conversion's own h or hh narrows the output.
          text += One(full, va_arg(args, int));
        }
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (length == "l") {
          text += One(full, va_arg(args, unsigned long));
        } else if (length == "ll" || length == "q" || length == "j") {
          text += One(conversion + "ll" + conv,
                      static_cast<unsigned long long>(va_arg(args, unsigned long long)));
        } else if (length == "z" || length == "t") {
          text += One(conversion + "z" + conv, va_arg(args, std::size_t));
        } else {
          text += One(full, va_arg(args, unsigned int));
        }
        break;
      case 'c':
        text += One(conversion + "c", va_arg(args, int));
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        text += One(conversion + "s", s == nullptr ? "(null)" : s);
        break;
      }
      case 'p':
        text += One(conversion + "p", va_arg(args, void*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == "L") {
          text += One(full, va_arg(args, long double));
        } else {
          text += One(conversion + conv, va_arg(args, double));
        }
        break;
      default:
        // %n would write through a pointer into effect memory; no unknown conversion is guessed.
        if (refused != nullptr) {
          refused->append(start, p);
        }
        text.append(start, p);
        break;
    }
  }
  if (capacity == 0) {
    return 0;
  }
  // Unlike snprintf, a cut text returns what was written, not what was needed: "abcdefg" with a
  // capacity of 5 gives "abcd" and 4.
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace chainrig::sim
