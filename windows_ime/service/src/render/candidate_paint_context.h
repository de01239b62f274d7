// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one paint of the candidate window shares between its passes: the view, the fonts, the
// scaled layout and the scroll offset. Lives only for the paint.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "render/candidate_painter.h"
#include "gfx/font_chain.h"
#include "gfx/text_shaping.h"

namespace tavn {

struct CandidatePaint {
  CandidatePaint(const CandidateView& shown, const CandidateTextLayout& laid_out, FontChain candidates,
                 FontChain digits)
      : view(shown), text_layout(laid_out), chain(std::move(candidates)), digit_chain(std::move(digits)) {}

  const CandidateView& view;
  const CandidateTextLayout& text_layout;
  FontChain chain;         // the candidates'
  FontChain digit_chain;   // the labels' and badge's
  float s = 1.0F;
  float text_size = 18.0F;   // P
  float label_size = 12.0F;  // L
  std::vector<PixelRect> cells;                // scaled, content coordinates
  std::vector<std::vector<float>> line_offsets;  // scaled
  float line_height = 0.0F;
  float column_pitch = 0.0F;
  float offset = 0.0F;  // the scroll offset
  std::uint32_t width = 0;
  std::uint32_t visible = 0;
  std::uint8_t padding = 10;
  std::uint8_t radius = 8;
  std::uint8_t vertical_padding = 0;
  std::uint8_t item_gap = 0;
  bool rtl = false;

  bool is_selected(std::size_t i) const { return view.selected == i; }
  // Whether the cell shows at all in the window.
  bool shown(std::size_t i) const {
    const float y = cells[i].y - offset;
    return y + cells[i].h > 0.0F && y < static_cast<float>(visible);
  }
  // The label position of a cell: its index, or in the grid its place in the selected row.
  std::optional<std::size_t> label_place(std::size_t i, const std::vector<std::size_t>& same_row) const;
};

// Nothing for an empty chain or text.
ShapedText shape_candidate_text(const FontChain& chain, std::string_view text, float size, bool rtl);
// With the top of its line box at top.
void draw_shaped_text(Pixmap& target, const ShapedText& shaped, float size, float x, float top, const Color& colour);
// Ascent + descent of the chain's first font at size, and the ascent alone.
struct LineMetrics {
  float ascent = 0.0F;
  float descent = 0.0F;
};
LineMetrics chain_line_metrics(const FontChain& chain, float size);

// The cell's background in its state (selected, else hovered, else resting); answers the cell's
// top in the window.
float paint_cell_background(Pixmap& target, const CandidatePaint& paint, std::size_t i);

// The passes; false makes the whole paint return none.
void paint_candidate_rows(Pixmap& target, const CandidatePaint& paint);
bool paint_candidate_columns(Pixmap& target, const CandidatePaint& paint);

}  // namespace tavn
