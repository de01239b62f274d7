// SPDX-License-Identifier: Apache-2.0
// The candidates of a row, a vertical list or the expanded grid: each cell's background, its index
// label, its text lines and its marker; in the grid, dividers between the rows.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "render/candidate_paint_context.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/same_row_items.h"

namespace tavn {
namespace {

// The room the paging button keeps free at the end of a divider.
constexpr float kButtonRoom = 19.2F;

void paint_row_dividers(Pixmap& target, const CandidatePaint& paint) {
  const float s = paint.s;
  const float room = paint.text_layout.paging_button ? (kButtonRoom + paint.padding) * s : 0.0F;
  const float x0 = 6.0F * s + (paint.rtl ? room : 0.0F);
  const float width = std::max(0.0F, static_cast<float>(paint.width) - 12.0F * s - room);
  const float height = std::max(s, 1.0F);
  for (std::size_t i = 1; i < paint.cells.size(); ++i) {
    if (std::fabs(paint.cells[i].y - paint.cells[i - 1].y) <= 0.5F) continue;
    const float y = paint.cells[i].y - paint.offset;
    fill_rect(target, Rect{x0, y, x0 + width, y + height}, Paint{paint.view.skin.border, BlendMode::SourceOver, true});
  }
}

// The text of a cell: the entry's display form, else its text; the layout's lines for it, or the
// whole text as one line when the layout has none.
std::vector<std::string_view> cell_lines(const CandidatePaint& paint, std::size_t i) {
  if (i < paint.text_layout.lines.size()) {
    const std::vector<std::string>& lines = paint.text_layout.lines[i];
    return {lines.begin(), lines.end()};
  }
  const CandidateEntry& entry = paint.view.candidates[i];
  return {entry.display ? std::string_view(*entry.display) : std::string_view(entry.text)};
}

void paint_marker(Pixmap& target, const CandidatePaint& paint, const PixelRect& cell, float y, bool selected,
                  bool right) {
  const float s = paint.s;
  const float side = 3.5F * s;
  const float x = right ? cell.x + cell.w - side - 3.0F * s : cell.x + 3.0F * s;
  fill_rounded_rect(target, x, y + 3.0F * s, side, side, 1.75F * s,
                    selected ? paint.view.skin.accent_text : paint.view.skin.accent);
}

}  // namespace

void paint_candidate_rows(Pixmap& target, const CandidatePaint& paint) {
  const ThemeColors& skin = paint.view.skin;
  const float s = paint.s;
  const float label_column = shape_candidate_text(paint.digit_chain, "9", paint.label_size, false).width + 4.0F * s;
  const float k = std::max<float>(paint.item_gap, paint.padding + 2.0F) * 0.5F * s;
  const float t = std::max(std::round(0.45F * paint.padding), static_cast<float>(paint.vertical_padding)) * s;
  const std::vector<std::size_t> same_row = same_row_items(paint.cells, paint.view.selected);
  const LineMetrics label_metrics = chain_line_metrics(paint.digit_chain, paint.label_size);
  if (paint.view.layout == CandidateArrangement::Grid) paint_row_dividers(target, paint);

  for (std::size_t i = 0; i < paint.cells.size(); ++i) {
    if (!paint.shown(i)) continue;
    const PixelRect& cell = paint.cells[i];
    const float y = paint_cell_background(target, paint, i);
    const bool selected = paint.is_selected(i);

    if (const auto place = paint.label_place(i, same_row); place && *place < 9) {
      const ShapedText label = shape_candidate_text(paint.digit_chain, std::to_string(*place + 1), paint.label_size, false);
      const float top = y + t + (paint.line_height - label_metrics.ascent - label_metrics.descent) / 2.0F;
      const float x = paint.rtl ? cell.x + cell.w - k - label.width : cell.x + k;
      draw_shaped_text(target, label, paint.label_size, x, top, selected ? skin.accent_text : skin.index);
    }

    const std::vector<std::string_view> lines = cell_lines(paint, i);
    const Color& colour = selected ? skin.accent_text : skin.text;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const float top = y + t + static_cast<float>(line) * paint.line_height;
      // Right to left, the runs are shaped from the last and the line ends at the label column.
      const ShapedText shaped = shape_candidate_text(paint.chain, lines[line], paint.text_size, paint.rtl);
      const float x = paint.rtl ? cell.x + cell.w - k - label_column - shaped.width : cell.x + k + label_column;
      draw_shaped_text(target, shaped, paint.text_size, x, top, colour);
    }
    if (paint.view.candidates[i].marker == 1) paint_marker(target, paint, cell, y, selected, paint.rtl);
  }
}

}  // namespace tavn
