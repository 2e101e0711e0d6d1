/*
 * Answers questions about effects from one fixed catalog and builds fresh parameter streams from
 * it. Each lookup goes through FindSpec, which searches by match name and gives null for an
 * unknown one. Callers then differ: EffectDisplayName falls back to the match name, and
 * EffectParams returns an empty list. A parameter's place in the catalog decides its match name,
 * so reordering entries renames parameters.
 */
#include "sim/model/installed_effects.h"

#include <algorithm>
#include <cstddef>

namespace chainrig::sim {
namespace {

struct ParamSpec {
  const char* name;
  ValueKind kind;
  std::array<double, 4> value;
  int corner;  // 1 to 4: a corner of the layer; 0: the value above
};

struct EffectSpec {
  const char* matchName;
  const char* name;
  std::vector<ParamSpec> params;
};

// Built on the first call and kept until the program ends, so the pointers FindSpec gives into it
// stay valid.
const std::vector<EffectSpec>& Catalog() {
  static const std::vector<EffectSpec> catalog = {
      {"ADBE Corner Pin",
       "Corner Pin",
       {{"Upper Left", ValueKind::kTwoD, {}, 1},
        {"Upper Right", ValueKind::kTwoD, {}, 2},
        {"Lower Left", ValueKind::kTwoD, {}, 3},
        {"Lower Right", ValueKind::kTwoD, {}, 4},
        {"Stretch", ValueKind::kOneD, {0.0}, 0}}},
      {"CC Power Pin",
       "CC Power Pin",
       {{"Top Left", ValueKind::kTwoD, {}, 1},
        {"Top Right", ValueKind::kTwoD, {}, 2},
        {"Bottom Left", ValueKind::kTwoD, {}, 3},
        {"Bottom Right", ValueKind::kTwoD, {}, 4},
        {"Perspective", ValueKind::kOneD, {100.0}, 0}}},
      {"ADBE Gaussian Blur 2",
       "Gaussian Blur",
       {{"Blurriness", ValueKind::kOneD, {0.0}, 0},
        {"Blur Dimensions", ValueKind::kOneD, {1.0}, 0},
        {"Repeat Edge Pixels", ValueKind::kOneD, {0.0}, 0}}},
      {"ADBE Fill",
       "Fill",
       {{"Fill Mask", ValueKind::kOneD, {0.0}, 0},
        {"All Masks", ValueKind::kOneD, {0.0}, 0},
        {"Color", ValueKind::kColor, {1.0, 1.0, 0.0, 0.0}, 0},
        {"Invert", ValueKind::kOneD, {0.0}, 0},
        {"Opacity", ValueKind::kOneD, {1.0}, 0}}},
      {"ADBE Tint",
       "Tint",
       {{"Map Black To", ValueKind::kColor, {1.0, 0.0, 0.0, 0.0}, 0},
        {"Map White To", ValueKind::kColor, {1.0, 1.0, 1.0, 1.0}, 0},
        {"Amount to Tint", ValueKind::kOneD, {100.0}, 0}}},
  };
  return catalog;
}

const EffectSpec* FindSpec(const std::string& matchName) {
  const auto& catalog = Catalog();
  auto it = std::find_if(catalog.begin(), catalog.end(),
                         [&](const EffectSpec& s) { return matchName == s.matchName; });
  return it == catalog.end() ? nullptr : &*it;
}

}  // namespace

const std::vector<std::string>& AlwaysInstalledEffects() {
  static const std::vector<std::string> always = {"ADBE Gaussian Blur 2", "ADBE Fill", "ADBE Tint"};
  return always;
}

bool IsKnownEffect(const std::string& matchName) {
  return FindSpec(matchName) != nullptr;
}

std::string EffectDisplayName(const std::string& matchName) {
  const EffectSpec* known = FindSpec(matchName);
  return known == nullptr ? matchName : known->name;
}

std::string ParamMatchName(const std::string& effectMatchName, std::size_t index) {
  // Index 29 becomes "0029"; an index of five digits or more is left whole, not cut.
  std::string digits = std::to_string(index);
  if (digits.size() < 4) {
    digits.insert(0, 4 - digits.size(), '0');
  }
  return effectMatchName + "-" + digits;
}

std::vector<std::unique_ptr<Stream>> EffectParams(const std::string& matchName, A_long width,
                                                  A_long height) {
  std::vector<std::unique_ptr<Stream>> params;
  const EffectSpec* known = FindSpec(matchName);
  if (known == nullptr) {
    return params;
  }
  // Parameter numbers start at 1, so an effect's first parameter ends in "-0001".
  std::size_t index = 1;
  for (const ParamSpec& p : known->params) {
    Value value;
    value.n = p.value;
    if (p.corner != 0) {
      // Even corners lie on the right edge, 3 and 4 on the bottom one. For a layer of 1920 by
      // 1080, corner 1 is (0, 0), 2 is (1920, 0), 3 is (0, 1080) and 4 is (1920, 1080).
      value.n[0] = (p.corner == 2 || p.corner == 4) ? width : 0.0;
      value.n[1] = (p.corner == 3 || p.corner == 4) ? height : 0.0;
    }
    params.push_back(MakeStream(ParamMatchName(known->matchName, index++), p.name, p.kind, value));
  }
  return params;
}

}  // namespace chainrig::sim
