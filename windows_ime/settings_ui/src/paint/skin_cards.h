// SPDX-License-Identifier: Apache-2.0
#pragma once
// The appearance page's skin cards: each shows a miniature candidate window of its skin, drawn
// by the service's candidate painter, over a plain or gradient area, with the selection ring and
// badge and the skin's name below.
#include <array>
#include <string>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {

using settings_layout::Rect;

// The card's parts in device pixels, with m = 4 s, the label band B = 22 s and r = 8 s.
struct SkinCardGeometry {
  Rect area;  // the card less m on each side and the band below
  float area_radius = 0.0F;
  Rect ring;  // the card above the band
  float ring_radius = 0.0F;
  float ring_width = 0.0F;
  Point badge_corner;  // the badge's square ends here: the area's bottom-right, or bottom-left mirrored
  float label_middle = 0.0F;
  float label_size = 0.0F;
};
SkinCardGeometry skin_card_geometry(const Rect& card, bool rtl, float scale);

// A sample text without its number: everything up to and including the first ". ".
std::string_view without_list_number(std::string_view text);
// The two sample candidates of the interface language, "preview.cand.2" and "preview.cand.3".
std::array<std::string, 2> skin_card_samples(const UiTables& catalog);

// Where a miniature of iw × ih lies in the area: shrunk to fit 4 s inside each edge, centred.
Rect skin_miniature_box(float image_width, float image_height, const Rect& area, float scale);

// One card: skin is the skin's palette in the page's theme mode, palette the window's; only the
// label's first line shows.
struct SkinCard {
  Rect box;
  const ThemeColors& skin;
  std::string_view label;
  bool selected = false;
  bool rtl = false;
};
void paint_candidate_preview(Pixmap& target, FontStore& fonts, const SkinCard& card, float scale,
                             const ToolWindowColors& palette, const UiTables& catalog);

}  // namespace tavn::settings_paint
