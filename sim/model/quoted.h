// A name or a text as messages show it: its control characters escaped, in double quotes.
#pragma once

#include <string>
#include <string_view>

namespace chainrig::sim {

// The text with its control characters (C0, DEL, C1) and bytes that are no UTF-8 as escapes
// (\r, \n, \t, \xHH, \u0080 to \u009f), so that a name holding one is kept whole where a message
// is cut at a NUL, and cannot move the cursor, recolour a terminal or hide what follows it where
// the message is shown. Text without them is returned as it is, so escaping twice changes nothing.
std::string Escaped(std::string_view text);

inline std::string Quoted(std::string_view text) {
  return '"' + Escaped(text) + '"';
}

}  // namespace chainrig::sim
