// The version of each suite the effect asks for. Registration and the visibility update ask for
// older versions of the Utility, Stream and Dynamic Stream suites than the rig does.
#pragma once

#include <cstdint>

namespace chainrig {

inline constexpr int32_t kHandleSuiteVersion = 2;
inline constexpr int32_t kParamUtilsSuiteVersion = 3;
inline constexpr int32_t kCustomUISuiteVersion = 1;
inline constexpr int32_t kDrawbotSuiteVersion = 1;
inline constexpr int32_t kPFInterfaceSuiteVersion = 1;
inline constexpr int32_t kUtilitySuiteVersionForRegistration = 11;
inline constexpr int32_t kUtilitySuiteVersion = 7;
inline constexpr int32_t kStreamSuiteVersionForVisibility = 7;
inline constexpr int32_t kStreamSuiteVersion = 9;
inline constexpr int32_t kDynamicStreamSuiteVersionForVisibility = 2;
inline constexpr int32_t kDynamicStreamSuiteVersion = 5;
inline constexpr int32_t kEffectSuiteVersion = 2;
inline constexpr int32_t kKeyframeSuiteVersion = 4;
inline constexpr int32_t kLayerSuiteVersion = 13;
inline constexpr int32_t kCompSuiteVersion = 15;
inline constexpr int32_t kItemSuiteVersion = 13;
inline constexpr int32_t kProjSuiteVersion = 9;
inline constexpr int32_t kFootageSuiteVersion = 11;
inline constexpr int32_t kLayerMaskSuiteVersion = 5;
inline constexpr int32_t kMaskOutlineSuiteVersion = 3;

}  // namespace chainrig
