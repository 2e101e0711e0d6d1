// Composition and layer names that try to end a string literal, a line or a comment, carried
// through a whole Create: every text of the rig still parses as one program, and each name read
// back from its literal is the name as the host has it. The parser is node, when it is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

namespace fs = std::filesystem;

void CollectTexts(const sim::Stream& stream, std::vector<std::string>& texts) {
  if (stream.expression) {
    texts.push_back(*stream.expression);
  }
  for (const auto& child : stream.children) {
    CollectTexts(*child, texts);
  }
}

// Every expression text in the project: layer streams, effect parameters and mask paths.
std::vector<std::string> AllTexts(const sim::Project& project) {
  std::vector<std::string> texts;
  for (const sim::Item* item : project.ProjectOrder()) {
    for (const auto& layer : item->layers) {
      CollectTexts(*layer->root, texts);
      for (const A_long uid : layer->effects) {
        for (const auto& param : project.FindEffect(uid)->params) {
          CollectTexts(*param, texts);
        }
      }
      for (const A_long uid : layer->masks) {
        CollectTexts(*project.FindMask(uid)->path, texts);
      }
    }
  }
  return texts;
}

// Each text must parse; its prelude, run alone, must give the composition's and the motion path
// layer's names back where it declares them.
constexpr char kCheckScript[] = R"(
const fs = require('fs');
const job = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
let failures = 0;
for (const text of job.texts) {
  try {
    new Function(text);
  } catch (e) {
    console.log('does not parse:', e.message, JSON.stringify(text.slice(0, 300)));
    failures++;
    continue;
  }
  const end = text.indexOf('\r\r');
  if (end < 0) continue;
  const got = new Function(text.slice(0, end + 1) +
      'return [typeof compName === "undefined" ? null : compName,' +
      ' typeof motionPathLayerName === "undefined" ? null : motionPathLayerName];')();
  if (got[0] !== null && got[0] !== job.compName) {
    console.log('compName', JSON.stringify(got[0]), '!=', JSON.stringify(job.compName));
    failures++;
  }
  if (got[1] !== null && got[1] !== job.layerName) {
    console.log('motionPathLayerName', JSON.stringify(got[1]), '!=', JSON.stringify(job.layerName));
    failures++;
  }
}
console.log(job.texts.length, 'texts checked');
process.exit(failures === 0 ? 0 : 1);
)";

std::string RunNode(const fs::path& script, const fs::path& job, int& status) {
  const std::string command = "node \"" + script.string() + "\" \"" + job.string() + "\" 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return "popen failed";
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  status = pclose(pipe);
  return output;
}

class HostileNames : public CreateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileNames, EveryTextParsesAndNamesReadBackUnchanged) {
  if (std::system("node --version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "node not found";
  }
  const std::string name = GetParam();
  Open(HostileNameScene(name));
  Choose("Reveal Animation", "Ease");
  Choose("Corner Joint", "ADBE Corner Pin");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  ExpectNothingHeld(session);
  ASSERT_EQ(session.Message(), "");

  const std::vector<std::string> texts = AllTexts(project());
  // Three segments: 4 transform texts, 12 linked materials and 1 reveal each, 3 framing texts
  // on the last one, and 2 corner texts on each side of the 2 joints.
  EXPECT_EQ(texts.size(), 3u * (4 + 12 + 1) + 3 + 2 * 4);
  const nlohmann::json job = {
      {"texts", texts}, {"compName", name}, {"layerName", MotionPathLayer(project()).name}};
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string safe;
  for (const char c : test) {
    safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  // Other runs of the same test (another build tree) may share the folder: the process tells apart.
  const fs::path dir = fs::path(::testing::TempDir());
  safe += "_" + std::to_string(::getpid());
  const fs::path script = dir / ("chainrig_hostile_" + safe + ".js");
  const fs::path jobFile = dir / ("chainrig_hostile_" + safe + ".json");
  std::ofstream(script, std::ios::binary) << kCheckScript;
  std::ofstream(jobFile, std::ios::binary) << job.dump();
  int status = 0;
  const std::string output = RunNode(script, jobFile, status);
  EXPECT_EQ(status, 0) << output;
  fs::remove(script);
  fs::remove(jobFile);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, ::testing::ValuesIn(kHostileNames));

}  // namespace
}  // namespace chainrig::testing
