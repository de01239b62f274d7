// SPDX-License-Identifier: Apache-2.0
#pragma once
// Picture sizes from the float lengths painters compute: every painter converts them one way.
#include <cstdint>
#include <optional>

namespace tavn {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A float length as a picture side: negative and NaN give 0, lengths beyond u32 saturate.
std::uint32_t saturating_side(float length);

// A float coordinate rounded to the nearest whole pixel (halves away from zero), as a window's
// position takes it: NaN gives 0, values beyond the 32-bit range saturate.
std::int32_t saturating_whole_pixel(float value);

// The sides raised to at least 1; none when the width is beyond what a picture can hold.
std::optional<PictureSize> picture_size_at_least_one(float width, float height);

}  // namespace tavn
