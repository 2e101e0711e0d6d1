/*
 * Escapes text for the terminal, cutting it at its line ends first so that those become real line
 * breaks while sim::Escaped treats the pieces between them.
 */
#include "cli/message_text.h"

#include "sim/model/quoted.h"

namespace chainrig::cli {

std::string Printable(const std::string& text) {
  return sim::Escaped(text);
}

std::string PrintableLines(const std::string& text, char lineEnd) {
  std::string shown;
  std::size_t start = 0;
  for (std::size_t end = text.find(lineEnd); end != std::string::npos;
       end = text.find(lineEnd, start)) {
    shown += Printable(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  // The last piece gets no line break added after it.
  return shown + Printable(text.substr(start));
}

std::string ShownMessage(const std::string& message) {
  return PrintableLines(message, '\r');
}

}  // namespace chainrig::cli
