// The scenes the whole-tool benchmark builds, made here rather than committed: the largest rig the
// limits allow and projects of many folders. Nothing in them is random, so the same arguments
// always give the same scene text.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace chainrig::bench {

// A composition holding a null layer "Path" with the effect, its Position keyed as given.
inline nlohmann::json PathComp(nlohmann::json keys, double duration, double frameRate) {
  nlohmann::json layer = {{"name", "Path"},
                          {"kind", "null"},
                          {"position", {{"value", {960, 540, 0}}, {"keys", std::move(keys)}}},
                          {"effect", true}};
  return {{"name", "Main"},
          {"width", 1920},
          {"height", 1080},
          {"pixelAspect", 1.0},
          {"duration", duration},
          {"frameRate", frameRate},
          {"layers", {std::move(layer)}}};
}

// A baked path, as users reach the largest rigs: a key per frame at 29.97 frames per second on a
// helix whose every segment is under a pixel long (0.8 px around the axis, 0.5 px along it, 0.94 px
// in all), so that even 30,000 segments stay within the 30,000-pixel Path Precomp at Uprez Factor
// 1. Coloured by the Vitamin C theme and revealed linearly.
inline std::string LargestRigScene(int segments) {
  constexpr double kRadius = 100.0;
  constexpr double kChord = 0.8;
  constexpr double kRise = 0.5;
  constexpr double kFrameRate = 29.97;
  const double turn = 2.0 * std::asin(kChord / 2.0 / kRadius);
  const double frame = 1.001 / 30.0;
  nlohmann::json keys = nlohmann::json::array();
  for (int i = 0; i <= segments; ++i) {
    const double angle = turn * i;
    keys.push_back(
        {{"time", frame * i},
         {"value",
          {960.0 + kRadius * std::cos(angle), 540.0 + kRadius * std::sin(angle), kRise * i}}});
  }
  nlohmann::json comp = PathComp(std::move(keys), frame * segments + 1.0, kFrameRate);
  nlohmann::json scene = {
      {"project", {{"folders", nlohmann::json::array()}, {"comps", {std::move(comp)}}}},
      {"controls",
       {{"Color Theme", "Vitamin C"}, {"Reveal Animation", "Linear"}, {"Uprez Factor", "1"}}},
      {"press", {"Create"}}};
  return scene.dump();
}

// A project of that many folders besides a short path: all in the root folder (flat), or each
// inside the one before (nested), listed parents first. None is named as the effect's own folder,
// so Create walks every item before it makes its folders.
inline std::string FolderScene(int folders, bool nested) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= folders; ++i) {
    nlohmann::json parent = nested && i > 1 ? nlohmann::json("Folder " + std::to_string(i - 1))
                                            : nlohmann::json(nullptr);
    list.push_back({{"name", "Folder " + std::to_string(i)}, {"parent", std::move(parent)}});
  }
  nlohmann::json keys = nlohmann::json::array({{{"time", 0.0}, {"value", {100, 540, 0}}},
                                               {{"time", 1.0}, {"value", {900, 300, -200}}},
                                               {{"time", 2.0}, {"value", {1500, 700, 100}}}});
  nlohmann::json scene = {
      {"project",
       {{"folders", std::move(list)}, {"comps", {PathComp(std::move(keys), 3.0, 30.0)}}}},
      {"press", {"Create"}}};
  return scene.dump();
}

}  // namespace chainrig::bench
