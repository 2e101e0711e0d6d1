#pragma once

#include <cstdint>

// How the effect names and describes itself. The property list and global setup both read these,
// so the host sees the same version and flags whether it asks the resource or the running code.
namespace chainrig {

inline constexpr char kEffectName[] = "Chainrig";
inline constexpr char kEffectCategory[] = "Kestrel Forge";
inline constexpr char kEffectMatchName[] = "KF Chainrig";
inline constexpr char kEffectVersionText[] = "1.2.0";
inline constexpr char kEntryPointName[] = "EntryPointFunc";

// Packed host version: version 1, subversion 0, fix level 0, stage develop, build 1.
inline constexpr std::uint32_t kEffectVersion = 0x80001;

// PF_OutFlag_CUSTOM_UI | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI.
inline constexpr std::int32_t kEffectOutFlags = (1 << 15) | (1 << 25) | (1 << 26);
// PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE.
inline constexpr std::int32_t kEffectOutFlags2 = (1 << 10) | (1 << 12);

static_assert(kEffectOutFlags == 0x6008000);
static_assert(kEffectOutFlags2 == 0x1400);

}  // namespace chainrig
