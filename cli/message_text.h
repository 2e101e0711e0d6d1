// Text from the scene or the effect, made safe to print on a terminal.
#pragma once

#include <string>

namespace chainrig::cli {

// The text with its control characters (C0, DEL, C1) and bytes that are no UTF-8 as escapes
// (\r, \n, \t, \xHH, \u0080 to \u009f), so that a name cannot move the cursor, recolour the
// terminal or hide what follows it: the escapes of the names that messages quote (sim::Escaped).
std::string Printable(const std::string& text);

// Lines of text, each made printable, with line breaks between them.
std::string PrintableLines(const std::string& text, char lineEnd = '\n');

// The host's message: its CR line ends shown as line breaks, other controls escaped.
std::string ShownMessage(const std::string& message);

}  // namespace chainrig::cli
