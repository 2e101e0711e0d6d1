#pragma once

#include <string>

namespace chainrig::cli {

// The host's message with its CR line ends shown as line breaks.
inline std::string ShownMessage(std::string message) {
  for (char& c : message) {
    if (c == '\r') {
      c = '\n';
    }
  }
  return message;
}

}  // namespace chainrig::cli
