// SPDX-License-Identifier: Apache-2.0
#pragma once
// A miniature candidate window drawn by the service's own candidate painter, for the settings
// pages that show what a choice will look like, and the last few of them kept: a page repaint
// asks for the same fourteen pictures again and again, and each costs a layout and a paint.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "language/language.h"
#include "layout/page_layout.h"
#include "render/candidate_layout.h"
#include "render/candidate_painter.h"

namespace tavn::settings_paint {

// Everything the picture is made from; two equal requests over the same fonts give equal pictures.
struct MiniatureRequest {
  ThemeColors skin;
  std::vector<CandidateEntry> candidates;
  Language language = Language::Zh;
  CandidateArrangement arrangement = CandidateArrangement::Row;
  std::uint8_t font_size = 18;  // DIP
  std::uint32_t metrics = kDefaultLayoutMetrics;
  float width_limit = 220.0F;  // DIP
  std::uint32_t dpi = 96;
};
bool operator==(const MiniatureRequest& a, const MiniatureRequest& b);

// R(96 × scale), 0 for a negative product.
std::uint32_t miniature_dpi(float scale);

// Laid out within the width limit and painted as a static list, nothing selected or hovered; none
// when the candidate painter gives no picture.
std::optional<Pixmap> paint_miniature(FontStore& fonts, const MiniatureRequest& request);

// paint_miniature through this thread's cache of the last pictures, keyed by the request and the
// font store's identity; a kept "no picture" is answered as null too.
std::shared_ptr<const Pixmap> cached_miniature(FontStore& fonts, const MiniatureRequest& request);

inline constexpr std::size_t kMiniatureCacheCapacity = 16;
// How many pictures this thread keeps; 0 paints every request afresh. Shrinking drops the oldest.
void set_miniature_cache_capacity(std::size_t capacity);
std::size_t miniature_cache_capacity();

// Where an image of iw × ih goes in the box: scaled by the smaller of (box − inset) / image per
// axis (a ratio that is not a number left out), kept to 0.01..1 so it is never enlarged, and
// centred with its corner on whole pixels. The size is the scaled image's.
settings_layout::Rect fit_image_in(float image_width, float image_height, const settings_layout::Rect& box,
                                   float inset);

}  // namespace tavn::settings_paint
