// Text the host wrote into a fixed buffer: up to its zero, or to the buffer's end should the host
// leave it unterminated.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "host/pf_types.h"

namespace chainrig {

template <std::size_t N>
std::string_view HostText(const std::array<A_char, N>& buffer) {
  return {buffer.data(),
          static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin())};
}

}  // namespace chainrig
