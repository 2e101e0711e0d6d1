#include "cli/rig_input.h"

#include <iostream>

#include "cli/message_text.h"
#include "engine/rig_report.h"

namespace chainrig::cli {

namespace {

// A dump says what it is; anything else is taken for a scene.
bool IsDump(const std::string& text) {
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  return parsed.is_object() && parsed.value("format", "") == sim::kDumpFormat;
}

}  // namespace

std::variant<RigInput, int> LoadRigInput(const Options& options) {
  const std::string text = ReadFile(options.scenePath);
  if (IsDump(text)) {
    try {
      return RigInput{std::nullopt, std::make_unique<sim::ProjectDump>(sim::ReadDumpText(text))};
    } catch (const sim::DumpError& e) {
      std::cerr << "chainrig: " << options.scenePath << ": " << e.what() << "\n";
      return kExitBadScene;
    }
  }
  auto ran = RunScene(options, options.scenePath);
  if (const int* refused = std::get_if<int>(&ran)) {
    return *refused;
  }
  RigInput input{std::move(std::get<SceneRun>(ran)), nullptr};
  if (RunStatus(*input.run) != kExitBuilt) {
    std::cerr << "chainrig: the scene's session did not build a rig (error code "
              << input.run->session->LastResult() << ")";
    const std::string message = ShownMessage(input.run->session->Message());
    if (!message.empty()) {
      std::cerr << ": " << message;
    }
    std::cerr << "\n";
  }
  return input;
}

const sim::Item& ChosenComp(const sim::Project& project, const Options& options) {
  if (options.comp) {
    for (const sim::Item* item : project.ProjectOrder()) {
      if (item->type == sim::ItemType::kComp && item->name == *options.comp) {
        return *item;
      }
    }
    throw UsageError("--comp: no composition named \"" + *options.comp + "\"");
  }
  if (const sim::Item* comp = engine::MotionPathComp(project)) {
    return *comp;
  }
  throw UsageError("no layer carries the effect: name a composition with --comp");
}

}  // namespace chainrig::cli
