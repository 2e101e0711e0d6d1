/*
 * Pins the exact text that the composer and the prelude builders produce, and their refusal to
 * produce anything when it would not fit. A prelude is a run of variable lines, each ended by a
 * carriage return, with names escaped as string literals; the composer joins header, prelude and
 * body and adds a semicolon. The size tests work out the room from the buffer constants, so they
 * follow a change of buffer size.
 */
#include "rig/expression/expression_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chainrig/effect_identity.h"

namespace chainrig {
namespace {

// Spells out the product name and version by hand, so a new version fails these tests until this
// text is changed too.
std::string Header() {
  return std::string("/* Chainrig, v1.2.0. ") + kRightsNotice + " */";
}

TEST(ComposeExpression, WithoutPreludeIsHeaderCrBodySemicolon) {
  const std::string body = "[thisComp.width, thisComp.height / 2];";
  // The body keeps its own semicolon, so this text ends in two.
  EXPECT_EQ(ComposeExpression(body), Header() + "\r" + body + ";");
  EXPECT_EQ(ExpressionHeader(), Header());
}

TEST(ComposeExpression, MaterialPreludeIsFollowedByAnEmptyLine) {
  const std::string body = "try {\n    x;\n} catch (e) {\n    value;\n}";
  const auto prelude = PreludeMaterial("Motion [AbCd]", kEffectName);
  ASSERT_TRUE(prelude);
  // The prelude's last line already ends in a carriage return; the composer adds another, which
  // makes the empty line.
  EXPECT_EQ(ComposeExpression(*prelude, body), Header() +
                                                   "\r"
                                                   "var motionPathLayerName = \"Motion [AbCd]\";\r"
                                                   "var effectName = \"Chainrig\";\r"
                                                   "\r" +
                                                   body + ";");
}

TEST(Prelude, LinesInOrderEachEndedByOneCr) {
  struct Case {
    const char* what;
    std::optional<std::string> prelude;
    std::string expected;
  };
  const Case cases[] = {
      {"numSegs", PreludeNumSegs(12), "var numSegs = 12;\r"},
      {"segment scale", PreludeSegmentScale(1, "Path [x1Y2]", "Chainrig"),
       "var numSegs = 1;\r"
       "var motionPathLayerName = \"Path [x1Y2]\";\r"
       "var effectName = \"Chainrig\";\r"},
      {"corner pin", PreludeCornerPin("CC Power Pin"), "var effectName = \"CC Power Pin\";\r"},
      {"reveal", PreludeReveal(1, "Comp 1", "Path [x1Y2]", 10),
       "var startKeyIndex = 1;\r"
       "var compName = \"Comp 1\";\r"
       "var motionPathLayerName = \"Path [x1Y2]\";\r"
       "var lastSegRevealDur = 10;\r"},
      {"quote in composition name", PreludeReveal(1, "My \"Comp\"", "P", 10),
       "var startKeyIndex = 1;\r"
       "var compName = \"My \\\"Comp\\\"\";\r"
       "var motionPathLayerName = \"P\";\r"
       "var lastSegRevealDur = 10;\r"},
  };
  for (const Case& c : cases) {
    // An empty optional compares unequal to any string, so a refused prelude fails here without
    // being dereferenced.
    EXPECT_EQ(c.prelude, c.expected) << c.what;
  }
}

TEST(EscapeStringLiteral, NothingInANameCanEndTheLiteralOrTheLine) {
  struct Case {
    std::string in;
    std::string out;
  };
  // U+2028 and U+2029 are line terminators in JavaScript, hence their escapes; U+2027 shares their
  // first two UTF-8 bytes and must pass unchanged. The case with a zero byte gives its length, as
  // the literal would otherwise stop at the zero.
  const Case cases[] = {
      {"Motion Path [AbCd]", "Motion Path [AbCd]"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\"b", "a\\\"b"},
      {"a\\b", "a\\\\b"},
      {"\\\"", "\\\\\\\""},
      {"a\rb\nc\td", "a\\rb\\nc\\td"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
      {"a\xE2\x80\xA8z\xE2\x80\xA9", "a\\u2028z\\u2029"},
      {"\xE2\x80\xA7", "\xE2\x80\xA7"},
      {"\"); app.quit(); (\"", "\\\"); app.quit(); (\\\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeStringLiteral(c.in), c.out) << c.in;
  }
}

// The largest name that fits must fill the buffer exactly, and one more character must be
// refused rather than cut.
TEST(Prelude, OverlongNameIsRefusedNeverCut) {
  struct Case {
    const char* what;
    std::function<std::optional<std::string>(const std::string&)> make;
    std::size_t bufferSize;
  };
  // The two reveal names share one buffer, so each is grown while the other stays fixed.
  const Case cases[] = {
      {"segment scale", [](const std::string& n) { return PreludeSegmentScale(7, n, kEffectName); },
       kPreludeBufferSize},
      {"material", [](const std::string& n) { return PreludeMaterial(n, kEffectName); },
       kPreludeBufferSize},
      {"corner pin", [](const std::string& n) { return PreludeCornerPin(n); }, kPreludeBufferSize},
      {"reveal composition",
       [](const std::string& n) { return PreludeReveal(1, n, "Path [AbCd]", 10); },
       kRevealPreludeBufferSize},
      {"reveal layer", [](const std::string& n) { return PreludeReveal(1, "Comp 1", n, 10); },
       kRevealPreludeBufferSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t longest = 0;
    // Grows the name by one character until it is refused. The assertion ends the loop for a
    // builder that refuses nothing.
    while (c.make(std::string(longest + 1, 'n'))) {
      ++longest;
      ASSERT_LT(longest, c.bufferSize);
    }
    const auto fitted = c.make(std::string(longest, 'n'));
    ASSERT_TRUE(fitted);
    // One byte of the buffer stays free for the terminating zero.
    EXPECT_EQ(fitted->size(), c.bufferSize - 1);
    EXPECT_NE(fitted->find(std::string(longest, 'n')), std::string::npos);
    EXPECT_FALSE(c.make(std::string(longest + 1, 'n')));

    // Escapes count at their written length.
    EXPECT_FALSE(c.make(std::string(longest / 2 + 1, '"')));
    // A quote is written as two bytes. If 100 plain characters fit, 50 quotes fill the same room
    // and 51 need 102 bytes.
    EXPECT_TRUE(c.make(std::string(longest / 2, '"')));
  }
}

TEST(ComposeExpression, OverlongTextIsRefusedNeverCut) {
  const std::string prelude = "var numSegs = 2;\r";
  // Takes off the terminating zero, the header, and 2 for the carriage return after the header and
  // the closing semicolon.
  const std::size_t room = kExpressionBufferSize - 1 - Header().size() - 2;
  const auto full = ComposeExpression(std::string(room, 'x'));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), kExpressionBufferSize - 1);
  EXPECT_EQ(full->back(), ';');
  EXPECT_FALSE(ComposeExpression(std::string(room + 1, 'x')));

  // The further 1 is the carriage return between prelude and body.
  const std::size_t bodyRoom = room - prelude.size() - 1;
  EXPECT_EQ(ComposeExpression(prelude, std::string(bodyRoom, 'x'))->size(),
            kExpressionBufferSize - 1);
  EXPECT_FALSE(ComposeExpression(prelude, std::string(bodyRoom + 1, 'x')));
}

// In zero-terminated text the zero would silently cut off what follows. Explicit lengths keep it
// inside the strings, once in the body and once in the prelude.
TEST(ComposeExpression, EmbeddedZeroIsRefused) {
  EXPECT_FALSE(ComposeExpression(std::string("value;\0x", 8)));
  EXPECT_FALSE(ComposeExpression(std::string("var a = 1;\0\r", 12), "value"));
}

}  // namespace
}  // namespace chainrig
