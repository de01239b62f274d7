// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window's picture: one view of the session's candidates (the selection, the hover,
// the skin and the geometry settings) painted into a new picture, with the rectangles the window
// hit-tests. Three layouts: a row, a vertical list and the expanded grid; traditional Mongolian
// stands in columns, turned a quarter turn clockwise; Uyghur and Kazakh run right to left.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/candidate_window_layout.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "language/language.h"
#include "render/candidate_layout.h"

namespace tavn {

// A numbered candidate (the case-suffix picker's first) shows its number in a badge.
inline constexpr std::uint32_t kNumberedCandidateKind = 6;
inline constexpr std::uint64_t kNoCandidateSelected = std::numeric_limits<std::uint64_t>::max();

struct CandidateEntry {
  std::string text;
  std::optional<std::string> display;  // drawn instead of the text
  std::uint32_t kind = 0;
  std::uint32_t number = 0;  // of a numbered candidate
  std::uint8_t marker = 0;   // 1 draws the marker dot
};

enum class CandidateArrangement : std::uint8_t { Row = 0, List = 1, Grid = 2 };

struct CandidateView {
  std::optional<std::uint64_t> hovered;
  ThemeColors skin;
  std::vector<CandidateEntry> candidates;
  std::optional<CandidateTextLayout> text_layout;  // laid out earlier for this view; else here
  std::uint64_t selected = kNoCandidateSelected;
  std::uint64_t page_count = 0;
  std::uint32_t dpi = 96;
  bool has_more = false;
  std::uint8_t button_hover = 0;
  bool emoji_font = false;
  CandidateArrangement layout = CandidateArrangement::Row;
  Language script = Language::Zh;
  std::uint8_t font_size = 0;  // DIPs; 0 means 18
};

// The scroll state the window lends a paint; the paint writes it back.
struct CandidateViewportArgument {
  CandidateViewport* viewport = nullptr;
  std::uint32_t max_height = 0;  // the tallest window the work area allows
  bool follow = false;           // the selection changed and is scrolled into view
};

// None when nothing can be drawn: no candidates, no font for the script, a picture too wide or of
// no size, a layout that does not fit the candidates, or Mongolian columns without their lines.
std::optional<CandidateLayout> paint_candidate_window(const CandidateView& view, FontStore& store,
                                                      std::optional<CandidateViewportArgument> viewport = {});

}  // namespace tavn
