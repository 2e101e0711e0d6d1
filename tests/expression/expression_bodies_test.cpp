/*
 * Pins the exact text of the expression bodies the rig hands to its host, down to line ends and
 * closing semicolons, together with the table of material options. Stored texts are read back as
 * raw bytes, split into lines and compared, so a failure names the first line that differs instead
 * of printing two long scripts. Separate checks cover what a line-by-line message shows poorly:
 * carriage returns, tabs, numeric thresholds and unbalanced brackets. The helpers share no state,
 * and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chainrig/effect_identity.h"
#include "rig/expression/expression_format.h"
#include "rig/geometry/corner_joint_bodies.h"
#include "rig/geometry/transform_bodies.h"
#include "rig/layers/material_bodies.h"
#include "rig/layers/reveal_body.h"
#include "rig/layers/segment_framing_bodies.h"

namespace chainrig {
namespace {

// A file that cannot be opened records a failure and yields an empty text. The test then carries
// on with its other files, and the message holds the full path that was tried.
std::string ReferenceText(const std::string& file) {
  const std::string path = std::string(CHAINRIG_BODIES_DIR) + "/" + file;
  // Binary mode keeps carriage returns on platforms whose text mode would drop them; the
  // orientation body is meant to hold CRLF pairs.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text's lines; a line feed at the end leaves an empty last line, so it shows as a difference.
std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    // When no line feed is left, end is npos and substr takes the whole rest, so even an empty
    // text yields one empty line.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      return lines;
    }
    text.remove_prefix(end + 1);
  }
}

// Empty when the texts are equal; otherwise the first line (1-based) where they part, both ways.
std::string FirstDifference(std::string_view got, std::string_view want) {
  // Splitting loses nothing: a carriage return stays at the end of its line, so CRLF against LF
  // counts as a difference.
  const std::vector<std::string_view> gotLines = Lines(got);
  const std::vector<std::string_view> wantLines = Lines(want);
  const auto shown = [](const std::vector<std::string_view>& lines, std::size_t i) {
    return i < lines.size() ? std::string(lines[i]) : std::string("(end of text)");
  };
  for (std::size_t i = 0; i < std::max(gotLines.size(), wantLines.size()); ++i) {
    if (i >= gotLines.size() || i >= wantLines.size() || gotLines[i] != wantLines[i]) {
      return "line " + std::to_string(i + 1) + "\n  got:  " + shown(gotLines, i) +
             "\n  want: " + shown(wantLines, i);
    }
  }
  return {};
}

TEST(ExpressionBodies, FirstDifferenceNamesTheLineWhereTextsPart) {
  EXPECT_EQ(FirstDifference("a\nb\nc", "a\nb\nc"), "");
  EXPECT_EQ(FirstDifference("a\nb\nc", "a\nx\nc"), "line 2\n  got:  b\n  want: x");
  EXPECT_EQ(FirstDifference("a\nb", "a\nb\nc"), "line 3\n  got:  (end of text)\n  want: c");
  EXPECT_EQ(FirstDifference("a\nb\n", "a\nb"), "line 3\n  got:  \n  want: (end of text)");
}

// Each body exactly as the host must receive it, against the reference text of bodies/.
TEST(ExpressionBodies, AreByteExact) {
  struct Case {
    // The reference's name under CHAINRIG_BODIES_DIR, also printed when the comparison fails.
    const char* file;
    std::string body;
  };
  const Case cases[] = {
      {"segment_anchor.js", std::string(kSegmentAnchorBody)},
      {"segment_position.js", std::string(kSegmentPositionBody)},
      {"segment_scale.js", std::string(kSegmentScaleBody)},
      {"segment_orientation.js", std::string(kSegmentOrientationBody)},
      {"next_plane.js", std::string(kNextPlaneBody)},
      {"previous_corner.js", std::string(kPreviousCornerBody)},
      {"reveal.js", std::string(kRevealBody)},
      {"linked_ambient.js", LinkedMaterialBody("Ambient")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstDifference(c.body, ReferenceText(c.file)), "") << c.file;
  }

  // The last segment's bodies are pinned here as literals. With a composition 1920 wide, the scale
  // gives 100 * 1921 / 1920, about 100.052, and value[1] passes through unchanged.
  EXPECT_EQ(kLastSegmentAnchorBody, "[source.width, thisComp.height / 2];");
  EXPECT_EQ(kLastSegmentPositionBody, "[thisComp.width, thisComp.height / 2];");
  EXPECT_EQ(kLastSegmentScaleBody, "[(100 * (thisComp.width + 1)) / thisComp.width, value[1]];");
  EXPECT_EQ(LinkedMaterialBody("Ambient"),
            "try {\n"
            "    thisComp.layer(motionPathLayerName).effect(effectName)(\"Ambient\");\n"
            "} catch (e) {\n"
            "    value;\n"
            "}");
}

TEST(ExpressionBodies, LineEnds) {
  const std::string_view lfBodies[] = {
      kSegmentPositionBody, kSegmentScaleBody,       kNextPlaneBody,         kPreviousCornerBody,
      kRevealBody,          kLinkedMaterialBodyHead, kLinkedMaterialBodyTail};
  for (const std::string_view body : lfBodies) {
    EXPECT_EQ(body.find_first_of("\r\t"), std::string_view::npos) << body;
    // back() needs a body that is not empty.
    EXPECT_NE(body.back(), '\n') << body;
  }
  const std::string_view oneLine[] = {kSegmentAnchorBody, kLastSegmentAnchorBody,
                                      kLastSegmentPositionBody, kLastSegmentScaleBody};
  for (const std::string_view body : oneLine) {
    EXPECT_EQ(body.find_first_of("\r\n\t"), std::string_view::npos) << body;
  }

  const std::string_view orientation = kSegmentOrientationBody;
  std::size_t crlf = 0;
  for (std::size_t i = 0; i < orientation.size(); ++i) {
    if (orientation[i] == '\n') {
      // Testing i > 0 first keeps the look back inside the text when a line feed comes first.
      ASSERT_TRUE(i > 0 && orientation[i - 1] == '\r') << "lone LF at " << i;
      ++crlf;
    } else if (orientation[i] == '\r') {
      // The mirror of the check above: "\r\r\n" passes the line feed test but fails here at its
      // first carriage return.
      ASSERT_TRUE(i + 1 < orientation.size() && orientation[i + 1] == '\n') << "lone CR at " << i;
    }
  }
  // 43 line ends make 44 lines, as the last line has none of its own.
  EXPECT_EQ(crlf, 43u);
  EXPECT_NE(orientation.find("}\r\n\r\nfunction toEuler("), std::string_view::npos);
  EXPECT_TRUE(orientation.ends_with("    value;\r\n};"));
  EXPECT_EQ(orientation.find('\t'), std::string_view::npos);
}

TEST(ExpressionBodies, OrientationSwitchesToSingularFormulasOnlyAtTheSingularity) {
  const std::string_view orientation = kSegmentOrientationBody;
  // The closing ") {" is part of the search, so a threshold with further digits would not match.
  // Read as the sine of an angle, as in the usual axis-angle to Euler conversion, this limit is
  // reached about 0.0008 degrees from a right angle, where 0.998 would already switch at about 3.6
  // degrees.
  EXPECT_NE(orientation.find("((x * y * t) + (z * s)) > 0.9999999999) {"), std::string_view::npos);
  EXPECT_NE(orientation.find("((x * y * t) + (z * s)) < -0.9999999999) {"), std::string_view::npos);
  EXPECT_EQ(orientation.find("0.998"), std::string_view::npos);
}

TEST(ExpressionBodies, ComposedTextsEndWithTheFormsSemicolon) {
  const std::string prelude = *PreludeNumSegs(3);
  // Composing adds a semicolon even after a body that ends in one, hence the pair; JavaScript
  // reads the second as an empty statement. The position and scale bodies end in a bare brace and
  // so show just one.
  EXPECT_TRUE(ComposeExpression(kSegmentAnchorBody)->ends_with("0];;"));
  EXPECT_TRUE(ComposeExpression(prelude, kSegmentOrientationBody)->ends_with("\r\n};;"));
  EXPECT_TRUE(ComposeExpression(prelude, kSegmentPositionBody)->ends_with("\n};"));
  const std::string scalePrelude = *PreludeSegmentScale(3, "Path [AbCd]", kEffectName);
  EXPECT_TRUE(ComposeExpression(scalePrelude, kSegmentScaleBody)->ends_with("\n};"));
}

TEST(MaterialOptions, FourCopiedTwelveLinkedInOrder) {
  struct Expected {
    std::string_view name;
    int stream;  // -1: found by match name
    bool linked;
    int valueOffset;
  };
  const Expected expected[] = {
      {"Casts Shadows", 28, false, -1},
      {"Light Transmission", 29, true, 0},
      {"Accepts Shadows", 22, false, -1},
      {"Accepts Lights", 23, false, 0},
      {"Appears in Reflections", -1, false, -1},
      {"Ambient", 24, true, 0},
      {"Diffuse", 25, true, 0},
      {"Specular Intensity", 26, true, 0},
      {"Specular Shininess", 27, true, 0},
      {"Metal", 30, true, 0},
      {"Reflection Intensity", 43, true, 0},
      {"Reflection Sharpness", 44, true, 0},
      {"Reflection Rolloff", 45, true, 0},
      {"Transparency", 46, true, 0},
      {"Transparency Rolloff", 47, true, 0},
      {"Index of Refraction", 48, true, 0},
  };
  // Stops the test on a mismatch, since the loop uses one index for both tables. Rows are matched
  // by position, so reordering the options fails too.
  ASSERT_EQ(std::size(expected), kMaterialOptions.size());
  const std::string ambient = LinkedMaterialBody("Ambient");
  for (std::size_t i = 0; i < kMaterialOptions.size(); ++i) {
    const MaterialOption& option = kMaterialOptions[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(std::string(e.name));
    EXPECT_EQ(option.name, e.name);
    EXPECT_EQ(option.layerStream.value_or(-1), e.stream);
    EXPECT_EQ(option.setBy == MaterialSetBy::kExpression, e.linked);
    EXPECT_EQ(option.valueOffset, e.valueOffset);
    if (e.linked) {
      // The linked control carries the option's own name.
      EXPECT_EQ(option.controlName, e.name);
      std::string fromAmbient = ambient;
      // The 9 characters are Ambient with its two quotes. For Metal the expected text becomes
      // effect(effectName)("Metal"), with everything around it unchanged.
      fromAmbient.replace(fromAmbient.find("\"Ambient\""), 9, "\"" + std::string(e.name) + "\"");
      EXPECT_EQ(LinkedMaterialBody(option.controlName), fromAmbient);
    }
  }
  // Indexes 0, 2, 3 and 4 are the four copied rows; index 1, Light Transmission, is linked.
  EXPECT_EQ(kMaterialOptions[0].copiedSwitch, &CapturedControls::castsShadows);
  EXPECT_EQ(kMaterialOptions[2].copiedSwitch, &CapturedControls::acceptsShadows);
  EXPECT_EQ(kMaterialOptions[3].copiedSwitch, &CapturedControls::acceptsLights);
  EXPECT_EQ(kMaterialOptions[4].copiedSwitch, &CapturedControls::appearsInReflections);
}

// Brackets balance and nest, outside string literals. Cheap syntax sanity for the long bodies.
bool IsBalanced(std::string_view text) {
  // The closing brackets still owed, innermost last.
  std::vector<char> open;
  // The mark that opened the current string literal, or 0 outside one.
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the literal.
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    // The closing brackets share one branch.
    switch (c) {  // NOLINT(bugprone-branch-clone)
      case '"':
      case '\'':
        quote = c;
        break;
      case '(':
        open.push_back(')');
        break;
      case '[':
        open.push_back(']');
        break;
      case '{':
        open.push_back('}');
        break;
      case ')':
      case ']':
      case '}':
        // In "f(a[0)]" the round bracket arrives while a square one is owed, so the text is
        // rejected there.
        if (open.empty() || open.back() != c) {
          return false;
        }
        open.pop_back();
        break;
      default:
        break;
    }
  }
  // Rejects brackets never closed and a literal never ended.
  return open.empty() && quote == 0;
}

TEST(ExpressionBodies, BracketsBalance) {
  // The checker is tried first on a wrong nesting, on a brace closed only inside a literal, and on
  // a literal holding a stray bracket.
  EXPECT_FALSE(IsBalanced("try { f(a[0)] }"));
  EXPECT_FALSE(IsBalanced("{ \"}\" "));
  EXPECT_TRUE(IsBalanced("name.split(\" )\").pop()"));

  std::vector<std::string> bodies = {std::string(kSegmentAnchorBody),
                                     std::string(kSegmentPositionBody),
                                     std::string(kSegmentScaleBody),
                                     std::string(kSegmentOrientationBody),
                                     std::string(kNextPlaneBody),
                                     std::string(kPreviousCornerBody),
                                     std::string(kRevealBody),
                                     std::string(kLastSegmentAnchorBody),
                                     std::string(kLastSegmentPositionBody),
                                     std::string(kLastSegmentScaleBody)};
  for (const MaterialOption& option : kMaterialOptions) {
    if (option.setBy == MaterialSetBy::kExpression) {
      bodies.push_back(LinkedMaterialBody(option.controlName));
    }
  }
  for (const std::string& body : bodies) {
    EXPECT_TRUE(IsBalanced(body)) << body;
  }
}

}  // namespace
}  // namespace chainrig
