// SPDX-License-Identifier: Apache-2.0
#pragma once
// The bounds that every image page is held to.
#include <cstdint>

namespace tavn::decode {

inline constexpr std::uint64_t kMaxImagePixels = 67108864;           // 8192 × 8192
inline constexpr std::uint64_t kMaxImageDecodeBytes = 536870912;     // 512 MiB
inline constexpr std::uint64_t kMaxPagePngBytes = 25165824;          // 24 MiB, what recognition accepts

struct ImageLimits {
  std::uint64_t max_pixels = kMaxImagePixels;
  std::uint64_t max_decode_bytes = kMaxImageDecodeBytes;
};

inline constexpr char kImageUnreadable[] = "无法读取图片，请检查文件是否完整";
inline constexpr char kPageTooManyPixels[] = "页面像素尺寸超出识字范围";
inline constexpr char kImageColourProfileInvalid[] = "图片颜色配置无效";
inline constexpr char kPagePngTooLarge[] = "识字图片需在 24 MB 以内";

}  // namespace tavn::decode
