// SPDX-License-Identifier: Apache-2.0
#pragma once
// How tall the rendered pictures are: TAVN_RENDER_HEIGHT in DIP when it holds a valid unsigned
// 32-bit decimal, else 720 DIP; and the largest picture the rendering will allocate.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_render {

inline constexpr std::string_view kRenderHeightVariable = "TAVN_RENDER_HEIGHT";
inline constexpr std::uint32_t kDefaultRenderHeightDip = 720;

// An optional "+" and then digits only, at most 4294967295; anything else is none.
std::optional<std::uint32_t> parse_render_height(std::string_view text);

// The variable's height in DIP, or the default.
std::uint32_t render_height_dip();

// A picture of that many pixels would pass the 1 GiB the rendering allows itself: a height the
// variable can name (up to 2 × 4294967295 rows) must never reach the allocator.
bool picture_too_large(std::uint64_t width, std::uint64_t height);

}  // namespace tavn::settings_render
