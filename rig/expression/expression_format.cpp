/*
 * Builds expression texts in two stages: the prelude functions write variable declarations, and
 * the ComposeExpression overloads put the header comment before them and the body after them. Both
 * stages end in FitOrRefuse, so a result is either whole or std::nullopt, and ComposeWithPrelude
 * carries a refusal of the first stage over to the second. Text values pass through
 * EscapeStringLiteral on their way into a declaration, while preludes and bodies are appended as
 * they are.
 */
#include "rig/expression/expression_format.h"

#include <array>
#include <utility>

#include "chainrig/effect_identity.h"

namespace chainrig {
namespace {

constexpr std::string_view kNotice = kRightsNotice;

// The notice sits inside a block comment of every expression.
static_assert(kNotice.find("*/") == std::string_view::npos);
static_assert(kNotice.find_first_of("\r\n") == std::string_view::npos);

constexpr char kCr = '\r';

// UTF-8 encodings of U+2028 and U+2029, both line terminators in the expression language.
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// A buffer of `size` bytes holds `size - 1` characters and the terminating zero. An embedded
// zero would end the text early when the host reads it, so it counts as not fitting.
std::optional<std::string> FitOrRefuse(std::string text, std::size_t size) {
  // The terminating zero needs a byte of its own, hence >=: for a size of 256, a text of 255
  // characters passes and one of 256 is refused.
  if (text.size() >= size || text.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return text;
}

// The value is written as bare decimal digits, with a minus sign if negative, so it needs neither
// quotes nor escaping: numSegs 12 becomes "var numSegs = 12;" and a CR.
void AppendNumberLine(std::string& out, std::string_view name, std::int32_t value) {
  out.append("var ").append(name).append(" = ").append(std::to_string(value)).append(";");
  out.push_back(kCr);
}

// Only the value is escaped. The name goes in as it stands and must already be a valid identifier.
void AppendTextLine(std::string& out, std::string_view name, std::string_view value) {
  out.append("var ").append(name).append(" = \"").append(EscapeStringLiteral(value)).append("\";");
  out.push_back(kCr);
}

}  // namespace

std::string ExpressionHeader() {
  std::string header("/* ");
  header.append(kEffectName).append(", v").append(kEffectVersionText).append(". ");
  header.append(kNotice).append(" */");
  return header;
}

// Works byte by byte, and bytes from 0x80 up pass unchanged, which keeps other UTF-8 characters
// intact. The result can be longer than the input, up to four characters for one control byte, and
// it is this longer form that counts against the prelude buffers. A zero byte comes out as the
// four characters \x00, so FitOrRefuse does not reject a name for holding one.
std::string EscapeStringLiteral(std::string_view text) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    // Tested before the switch, which sees one byte at a time and would let the three bytes of a
    // separator through.
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      out.append(rest.starts_with(kLineSeparator) ? "\\u2028" : "\\u2029");
      // Both separators are three bytes long: two are skipped here and the third by the loop's own
      // increment.
      i += kLineSeparator.size() - 1;
      continue;
    }
    // Where char is signed, a byte from 0x80 up would be negative, pass the c < 0x20 test and
    // index kHex out of range.
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\\':
        out.append("\\\\");
        break;
      case '"':
        out.append("\\\"");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        // The high half of the byte gives the first digit and the low half the second, so 0x1F
        // becomes \x1F. There are two digits even for small values, so a hex digit that follows in
        // the text is not read as part of the escape.
        if (c < 0x20 || c == 0x7F) {
          out.append("\\x");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0x0F]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

std::optional<std::string> PreludeNumSegs(std::int32_t numSegs) {
  std::string prelude;
  AppendNumberLine(prelude, "numSegs", numSegs);
  return FitOrRefuse(std::move(prelude), kPreludeBufferSize);
}

std::optional<std::string> PreludeSegmentScale(std::int32_t numSegs,
                                               std::string_view motionPathLayerName,
                                               std::string_view effectName) {
  std::string prelude;
  AppendNumberLine(prelude, "numSegs", numSegs);
  AppendTextLine(prelude, "motionPathLayerName", motionPathLayerName);
  AppendTextLine(prelude, "effectName", effectName);
  return FitOrRefuse(std::move(prelude), kPreludeBufferSize);
}

std::optional<std::string> PreludeMaterial(std::string_view motionPathLayerName,
                                           std::string_view effectName) {
  std::string prelude;
  AppendTextLine(prelude, "motionPathLayerName", motionPathLayerName);
  AppendTextLine(prelude, "effectName", effectName);
  return FitOrRefuse(std::move(prelude), kPreludeBufferSize);
}

std::optional<std::string> PreludeCornerPin(std::string_view effectName) {
  std::string prelude;
  AppendTextLine(prelude, "effectName", effectName);
  return FitOrRefuse(std::move(prelude), kPreludeBufferSize);
}

std::optional<std::string> PreludeReveal(std::int32_t startKeyIndex, std::string_view compName,
                                         std::string_view motionPathLayerName,
                                         std::int32_t lastSegRevealDur) {
  std::string prelude;
  AppendNumberLine(prelude, "startKeyIndex", startKeyIndex);
  AppendTextLine(prelude, "compName", compName);
  AppendTextLine(prelude, "motionPathLayerName", motionPathLayerName);
  AppendNumberLine(prelude, "lastSegRevealDur", lastSegRevealDur);
  // Refused from 512 characters on, where the other preludes are refused from 256.
  return FitOrRefuse(std::move(prelude), kRevealPreludeBufferSize);
}

std::optional<std::string> ComposeExpression(std::string_view body) {
  std::string text = ExpressionHeader();
  text.push_back(kCr);
  // The semicolon is added even to a body that already ends in one, as kSegmentAnchorBody does;
  // the second is then an empty statement.
  text.append(body).append(";");
  return FitOrRefuse(std::move(text), kExpressionBufferSize);
}

std::optional<std::string> ComposeExpression(std::string_view prelude, std::string_view body) {
  std::string text = ExpressionHeader();
  text.push_back(kCr);
  text.append(prelude);
  // A prelude built above already ends in CR, so this one leaves an empty line before the body.
  text.push_back(kCr);
  text.append(body).append(";");
  return FitOrRefuse(std::move(text), kExpressionBufferSize);
}

std::optional<std::string> ComposeWithPrelude(const std::optional<std::string>& prelude,
                                              std::string_view body) {
  return prelude ? ComposeExpression(*prelude, body) : std::nullopt;
}

}  // namespace chainrig
