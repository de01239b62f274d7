// SPDX-License-Identifier: Apache-2.0
#pragma once
// Putting a painted panel together with its frame: a fresh transparent picture to draw on, and a
// panel image drawn only inside a rounded rectangle so its square corners never show past the
// frame's outline.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/pixmap.h"
#include "samples/panel_sample_painters.h"
#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kPictureFailedText = "位图失败";
// The tool colours a panel's card is filled and outlined with.
inline constexpr std::size_t kCardFillColour = 3;
inline constexpr std::size_t kCardBorderColour = 10;

// A transparent picture from the painters' picture maker; kPictureFailedText for a side of 0, a
// width beyond a pixmap, or when the maker gives none.
Result<Pixmap> sample_picture(const PanelSamplePainters& painters, std::uint64_t width, std::uint64_t height);

struct RoundedClip {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  float radius = 0.0F;
};

// image at (x, y), source-over at full opacity, through an anti-aliased coverage of the clip
// (rounded_rect_path_alt). Draws nothing when the clip has no path or no mask can be made.
void draw_through_rounded_clip(Pixmap& target, const Pixmap& image, int x, int y, const RoundedClip& clip);

}  // namespace tavn
