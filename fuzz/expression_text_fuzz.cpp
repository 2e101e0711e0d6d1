// Arbitrary names in the expression texts: quotes, backslashes, CR, LF, "*/", U+2028, invalid
// UTF-8, names of hundreds of bytes. Every literal reads back as the name, holds no raw line
// break or unescaped quote, and every composed text fits its buffer or is refused whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "rig/expression/expression_format.h"

namespace {

void Fail(const std::string& what) {
  std::cerr << what << "\n";
  std::abort();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  Fail("not a hex digit in an escape");
  return 0;
}

// The string a double-quoted literal of the expression language evaluates to, for the escapes
// the composer writes; fails on anything a literal must not hold raw.
std::string Unescape(std::string_view literal) {
  std::string out;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '"' || c == '\r' || c == '\n') {
      Fail("raw quote or line break inside a literal");
    }
    if (literal.substr(i).starts_with("\xE2\x80\xA8") ||
        literal.substr(i).starts_with("\xE2\x80\xA9")) {
      Fail("raw line separator inside a literal");
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i >= literal.size()) {
      Fail("literal ends in a lone backslash");
    }
    switch (literal[i]) {
      case '\\':
        out.push_back('\\');
        break;
      case '"':
        out.push_back('"');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'x':
        if (i + 2 >= literal.size()) Fail("short \\x escape");
        out.push_back(static_cast<char>(HexDigit(literal[i + 1]) * 16 + HexDigit(literal[i + 2])));
        i += 2;
        break;
      case 'u':
        if (literal.substr(i + 1, 4) == "2028") {
          out.append("\xE2\x80\xA8");
        } else if (literal.substr(i + 1, 4) == "2029") {
          out.append("\xE2\x80\xA9");
        } else {
          Fail("unexpected \\u escape");
        }
        i += 4;
        break;
      default:
        Fail("unknown escape");
    }
  }
  return out;
}

// The literal of the line `var NAME = "...";` of the prelude. Lines end in CR, which a literal
// never holds raw, so a line is found from its start (a name may well hold "var NAME = ").
std::string_view LiteralOf(std::string_view prelude, std::string_view name) {
  const std::string start = "var " + std::string(name) + " = \"";
  for (std::size_t from = 0; from < prelude.size();) {
    const std::size_t end = prelude.find('\r', from);
    if (end == std::string_view::npos) Fail("prelude line without CR");
    const std::string_view line = prelude.substr(from, end - from);
    if (line.starts_with(start)) {
      if (!line.ends_with("\";")) Fail("line for " + std::string(name) + " not closed");
      return line.substr(start.size(), line.size() - start.size() - 2);
    }
    from = end + 1;
  }
  Fail("no line for " + std::string(name));
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Two names, split at the first zero byte: the composition's and the motion path layer's.
  const std::size_t split = input.find('\0');
  const std::string compName(input.substr(0, split));
  const std::string layerName(split == std::string_view::npos ? "" : input.substr(split + 1));

  if (Unescape(chainrig::EscapeStringLiteral(compName)) != compName) {
    Fail("escaped name does not read back");
  }

  const std::optional<std::string> reveal = chainrig::PreludeReveal(1, compName, layerName, 10);
  if (reveal) {
    if (reveal->size() >= chainrig::kRevealPreludeBufferSize) Fail("reveal prelude too long");
    if (Unescape(LiteralOf(*reveal, "compName")) != compName) Fail("compName changed");
    if (Unescape(LiteralOf(*reveal, "motionPathLayerName")) != layerName) {
      Fail("motionPathLayerName changed");
    }
  }
  const std::optional<std::string> material = chainrig::PreludeMaterial(layerName, compName);
  if (material) {
    if (material->size() >= chainrig::kPreludeBufferSize) Fail("material prelude too long");
    if (Unescape(LiteralOf(*material, "effectName")) != compName) Fail("effectName changed");
  }
  // The name as a body too: the composer must never cut a text, only refuse it.
  const std::optional<std::string> text =
      chainrig::ComposeExpression(reveal.value_or(""), layerName);
  if (text) {
    if (text->size() >= chainrig::kExpressionBufferSize) Fail("text too long");
    if (!text->starts_with(chainrig::ExpressionHeader() + "\r")) Fail("header missing");
    if (!text->ends_with(layerName + ";")) Fail("body cut");
  } else if (chainrig::ExpressionHeader().size() + reveal.value_or("").size() + layerName.size() +
                     3 <
                 chainrig::kExpressionBufferSize &&
             layerName.find('\0') == std::string::npos) {
    Fail("a text that fits was refused");
  }
  return 0;
}
