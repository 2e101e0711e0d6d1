// Parses every composed expression with node, when node is installed: the host's expression
// language is JavaScript, so a text node rejects would not run on the host either.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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

namespace fs = std::filesystem;

// True only when the shell can find node and it exits with 0; the redirection keeps the version
// line and any shell error out of the test output.
bool NodeAvailable() {
  return std::system("node --version > /dev/null 2>&1") == 0;
}

// Per test, so tests run in parallel do not share files.
fs::path ScratchFile(const std::string& name) {
  // current_test_info() is null when no test is running, so this may be called only from inside a
  // test.
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  return fs::path(testing::TempDir()) / ("chainrig_" + test + "_" + name);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // Binary mode stops newline translation, since names holding "\r" and "\n" must reach node byte
  // for byte. The stream closes on return, so the bytes are on disk before node starts, and a
  // reused path is truncated first.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Runs `script` with node on the given files; returns the exit status and what it printed.
std::pair<int, std::string> RunNode(const std::string& script, const std::vector<fs::path>& files) {
  const fs::path scriptPath = ScratchFile("check.js");
  WriteFile(scriptPath, script);
  // Paths are quoted because the temporary directory may contain spaces.
  std::string command = "node \"" + scriptPath.string() + "\"";
  for (const fs::path& file : files) {
    command += " \"" + file.string() + "\"";
  }
  // node reports uncaught errors on stderr while popen captures only stdout, so without this merge
  // a failing expectation would print no reason.
  command += " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return {-1, "popen failed"};
  }
  char buffer[512];
  // Reads to the end before pclose, so node cannot stall on a full pipe. A line longer than the
  // buffer arrives in pieces that are joined again here.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  // pclose yields a wait status rather than the bare exit code (exit code 1 reads as 256 on
  // Linux), so callers should only compare it with zero.
  return {pclose(pipe), output};
}

class ExpressionSyntax : public testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests themselves need no
  // check for node.
  void SetUp() override {
    if (!NodeAvailable()) {
      GTEST_SKIP() << "node not found";
    }
  }
};

std::vector<std::pair<std::string, std::string>> ComposedTexts() {
  const std::string layer = "Motion Path [AbCd]";
  std::vector<std::pair<std::string, std::optional<std::string>>> texts = {
      {"segment anchor", ComposeExpression(kSegmentAnchorBody)},
      {"segment position", ComposeExpression(*PreludeNumSegs(3), kSegmentPositionBody)},
      {"segment scale",
       ComposeExpression(*PreludeSegmentScale(3, layer, kEffectName), kSegmentScaleBody)},
      {"segment orientation", ComposeExpression(*PreludeNumSegs(3), kSegmentOrientationBody)},
      {"next plane", ComposeExpression(kNextPlaneBody)},
      {"previous corner",
       ComposeExpression(*PreludeCornerPin("ADBE Corner Pin"), kPreviousCornerBody)},
      {"reveal, quote in composition name",
       ComposeExpression(
           *PreludeReveal(kRevealStartKeyIndex, "Comp \"1\"", layer, kLastSegRevealDur),
           kRevealBody)},
      {"last segment anchor", ComposeExpression(kLastSegmentAnchorBody)},
      {"last segment position", ComposeExpression(kLastSegmentPositionBody)},
      {"last segment scale", ComposeExpression(kLastSegmentScaleBody)},
  };
  for (const MaterialOption& option : kMaterialOptions) {
    // Options set in other ways have no expression text to parse.
    if (option.setBy == MaterialSetBy::kExpression) {
      texts.emplace_back(std::string(option.controlName),
                         ComposeExpression(*PreludeMaterial(layer, kEffectName),
                                           LinkedMaterialBody(option.controlName)));
    }
  }
  std::vector<std::pair<std::string, std::string>> result;
  for (auto& [what, text] : texts) {
    // A refused composition becomes an empty text instead of being dropped. The test must reject
    // it explicitly, because an empty function body is valid JavaScript and node would accept it.
    result.emplace_back(what, text.value_or(""));
  }
  return result;
}

TEST_F(ExpressionSyntax, EveryComposedTextParses) {
  // new Function compiles the text as a function body without calling it, so the host's own
  // objects need not exist in node. Latin-1 maps each byte to one character, so reading cannot
  // fail on the encoding. argv[2] is the first file passed, after node and the script.
  const std::string script =
      "const text = require('fs').readFileSync(process.argv[2], 'latin1');\n"
      "new Function(text);\n";
  const fs::path file = ScratchFile("expression.txt");
  for (const auto& [what, text] : ComposedTexts()) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(text.empty());
    WriteFile(file, text);
    const auto [status, output] = RunNode(script, {file});
    EXPECT_EQ(status, 0) << output;
  }
}

// Hostile names must come back unchanged as the variables' values, not as code.
TEST_F(ExpressionSyntax, EscapedNamesEvaluateToThemselves) {
  // Each name holds something that could end or alter a string literal: quotes, a trailing
  // backslash that would escape the closing quote, raw line breaks, code after a closing quote,
  // the separators U+2028 and U+2029, control characters, and comment marks beside a non-ASCII
  // letter.
  const std::string names[] = {
      "Comp \"1\"",
      "back\\slash\\",
      "line\rbreak\nand\ttab",
      "\"); thisComp.layer(1).remove(); (\"",
      // Split so that the escape ends before "a", a hex digit.
      "sep\xE2\x80\xA8"  // NOLINT(bugprone-suspicious-missing-comma)
      "arators\xE2\x80\xA9",
      "ctl\x01\x1F\x7F",
      "caf\xC3\xA9 */ //",
  };
  // Unlike the parsing test, this one runs the prelude, then returns the two variables it
  // declares. The return is appended directly, so the prelude must end where a new statement can
  // begin. Both files are read as UTF-8, so the names compare as characters.
  const std::string script =
      "const fs = require('fs');\n"
      "const prelude = fs.readFileSync(process.argv[2], 'utf8');\n"
      "const name = fs.readFileSync(process.argv[3], 'utf8');\n"
      "const got = new Function(prelude + 'return [compName, motionPathLayerName];')();\n"
      "if (got[0] !== name || got[1] !== name) {\n"
      "  console.log(JSON.stringify(got), '!=', JSON.stringify(name));\n"
      "  process.exit(1);\n"
      "}\n";
  const fs::path preludeFile = ScratchFile("prelude.txt");
  const fs::path nameFile = ScratchFile("name.txt");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The same name goes into both name arguments, so one node run checks the escaping of both.
    const auto prelude = PreludeReveal(1, name, name, 10);
    ASSERT_TRUE(prelude);
    WriteFile(preludeFile, *prelude);
    WriteFile(nameFile, name);
    const auto [status, output] = RunNode(script, {preludeFile, nameFile});
    EXPECT_EQ(status, 0) << output;
  }
}

}  // namespace
}  // namespace chainrig
