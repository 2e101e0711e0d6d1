#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The title banner painted into the "About" control: white artwork on a transparent ground,
// 4 bytes a pixel in the order blue, green, red, alpha (straight), rows from the top.
namespace chainrig {

inline constexpr int kBannerWidth = 250;
inline constexpr int kBannerHeight = 35;
inline constexpr int kBannerRowBytes = kBannerWidth * 4;
inline constexpr std::size_t kBannerBytes =
    static_cast<std::size_t>(kBannerRowBytes) * kBannerHeight;

std::span<const std::uint8_t> BannerPixels();

}  // namespace chainrig
