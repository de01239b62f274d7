// SPDX-License-Identifier: Apache-2.0
#pragma once
// A tool's result (a translation, a written or recognised text) shown in the candidate window in
// place of a list: a title line, the text wrapped to the card's width, at most twelve lines, and
// a footer with the keys to use, on the candidate window's own surface and highlight.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/candidate_window_layout.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

inline constexpr std::size_t kResultCardMaxLines = 12;

// The candidate window's skin (its surface and highlight) and the card's two text colours.
struct ResultCardSurface {
  ThemeColors skin;
  Color title;  // the title and the footer
  Color body;
};

// The colours of a card on a skin: the texts stand on the selection highlight.
ResultCardSurface result_card_surface(const ThemeColors& skin);

struct ResultCard {
  std::string title;
  std::string body;  // may hold line breaks
  std::string footer;
  std::uint32_t dpi = 96;
  ResultCardSurface surface;
};

// The card's lengths in pixels at a DPI (below 48 counts as 48).
struct ResultCardMetrics {
  double scale = 1.0;
  double margin = 8.0;
  double small_size = 11.0;  // the title and the footer
  double body_size = 14.0;
  double line_height = 34.0;
  double width = 380.0;
  double bottom_band = 18.0;
};
ResultCardMetrics result_card_metrics(std::uint32_t dpi);

// The body as the card shows it: split at line breaks, wrapped by the estimated widths, at most
// twelve lines, the twelfth ending in "…" when there were more.
std::vector<std::string> result_card_lines(std::string_view body, std::uint32_t dpi);

// The card's height in pixels for that many body lines (none still keeps room for one).
std::uint32_t result_card_height(const ResultCardMetrics& metrics, std::size_t line_count);

// The picture, and a layout of its size with one rectangle covering it. Nothing when the card
// would be wider than a picture can be, or its picture cannot be made.
std::optional<CandidateLayout> paint_result_card(const ResultCard& card, FontStore& fonts);

}  // namespace tavn
