// The host's printf-style formatter behind in_data->utils->ansi.sprintf.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace chainrig::sim {

// Formats into out, never writing more than capacity bytes (the terminating zero included).
// Returns the number of characters written without the zero. Conversions it refuses (%n, and any
// it does not know) are copied as text and named in *refused.
int FormatAnsi(char* out, std::size_t capacity, const char* format, va_list args,
               std::string* refused);

}  // namespace chainrig::sim
