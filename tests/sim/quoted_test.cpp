// A name as every message quotes it: whole, with the characters that could cut the message or act
// on a terminal escaped as the tool prints them.
#include "sim/model/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace chainrig {
namespace {

struct QuotedCase {
  const char* what;
  std::string name;
  std::string quoted;
};

TEST(Quoted, KeepsTheWholeNameWithItsControlCharactersEscaped) {
  const QuotedCase cases[] = {
      {"plain", "Segment 2", "\"Segment 2\""},
      {"a NUL and what follows it", std::string("Segment 2\0junk", 14), "\"Segment 2\\x00junk\""},
      {"line breaks and a tab", "a\rb\nc\td", "\"a\\rb\\nc\\td\""},
      {"an escape sequence", "\x1b[2J", "\"\\x1b[2J\""},
      {"DEL", "a\x7f", "\"a\\x7f\""},
      {"C1 controls", "\xc2\x80\xc2\x9f", "\"\\u0080\\u009f\""},
      {"the first character past C1 is kept", "\xc2\xa0", "\"\xc2\xa0\""},
      {"UTF-8 is kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac\""},
      {"bytes that are no UTF-8", "\xff\xc3", "\"\\xff\\xc3\""},
      {"a surrogate's bytes are no UTF-8", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
      {"a quote is the name's own", "say \"hi\"", "\"say \"hi\"\""},
  };
  for (const QuotedCase& c : cases) {
    EXPECT_EQ(sim::Quoted(c.name), c.quoted) << c.what;
    // What a message holds already is shown as it is: printing it escapes nothing twice.
    EXPECT_EQ(sim::Escaped(sim::Escaped(c.name)), sim::Escaped(c.name)) << c.what;
  }
}

}  // namespace
}  // namespace chainrig
