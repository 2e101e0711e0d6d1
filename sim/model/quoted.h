// A name as messages show it: in double quotes, as it is.
#pragma once

#include <string>
#include <string_view>

namespace chainrig::sim {

inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace chainrig::sim
