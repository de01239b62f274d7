// SPDX-License-Identifier: Apache-2.0
// Traditional Mongolian candidates: each line drawn horizontally, then turned a quarter turn
// clockwise into its column of the cell; the label above the first column.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/candidate_paint_context.h"
#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/rounded_rect.h"
#include "gfx/same_row_items.h"
#include "language/suffix_kind.h"

namespace tavn {
namespace {

constexpr std::string_view kSuffixConnector = "\u202F";

// Every candidate has its lines and their offsets; a cell that shows has at least one, as many
// of each.
bool columns_complete(const CandidatePaint& paint) {
  const CandidateTextLayout& layout = paint.text_layout;
  const std::size_t count = paint.cells.size();
  if (layout.lines.size() != count || paint.line_offsets.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!paint.shown(i)) continue;
    if (layout.lines[i].empty() || layout.lines[i].size() != paint.line_offsets[i].size()) return false;
  }
  return true;
}

// What the label of a cell shows: a numbered candidate its number; a case suffix, while nothing
// is selected, its case; else its place.
std::optional<std::uint32_t> column_label(const CandidatePaint& paint, std::size_t i,
                                          const std::vector<std::size_t>& same_row) {
  const CandidateEntry& entry = paint.view.candidates[i];
  if (entry.kind == kNumberedCandidateKind) return entry.number;
  if (entry.kind == 0 && entry.text.starts_with(kSuffixConnector) && entry.text.size() >= 3 &&
      paint.view.selected == kNoCandidateSelected) {
    return mongolian_suffix_kind(entry.text);
  }
  const auto place = paint.label_place(i, same_row);
  if (place && *place < 9) return static_cast<std::uint32_t>(*place + 1);
  return std::nullopt;
}

// One line drawn at (1, 1) of a picture of its own, turned clockwise; none when the picture
// cannot be made.
std::optional<Pixmap> turned_line(const CandidatePaint& paint, std::string_view text, const Color& colour) {
  const ShapedText shaped = shape_candidate_text(paint.chain, text, paint.text_size, false);
  const LineMetrics metrics = chain_line_metrics(paint.chain, paint.text_size);
  const std::uint32_t width = std::max(1U, saturating_side(std::ceil(shaped.width))) + 2U;
  const std::uint32_t height = saturating_side(std::ceil(metrics.ascent + metrics.descent)) + 2U;
  auto line = Pixmap::create(width, height);
  if (!line) return std::nullopt;
  draw_shaped_text(*line, shaped, paint.text_size, 1.0F, 1.0F, colour);
  return turned_clockwise(*line);
}

}  // namespace

bool paint_candidate_columns(Pixmap& target, const CandidatePaint& paint) {
  if (!columns_complete(paint) || !(paint.column_pitch > 0.0F)) return false;
  const ThemeColors& skin = paint.view.skin;
  const float s = paint.s;
  const std::vector<std::size_t> same_row = same_row_items(paint.cells, paint.view.selected);
  const LineMetrics label_metrics = chain_line_metrics(paint.digit_chain, paint.label_size);
  const float box = 1.4F * paint.label_size;

  for (std::size_t i = 0; i < paint.cells.size(); ++i) {
    if (!paint.shown(i)) continue;
    const PixelRect& cell = paint.cells[i];
    const float y = paint_cell_background(target, paint, i);
    const bool selected = paint.is_selected(i);
    const std::vector<std::string>& lines = paint.text_layout.lines[i];
    const std::vector<float>& offsets = paint.line_offsets[i];

    if (const auto number = column_label(paint, i, same_row)) {
      const ShapedText label = shape_candidate_text(paint.digit_chain, std::to_string(*number), paint.label_size, false);
      const float x = std::max(cell.x + 1.0F, cell.x + (paint.column_pitch - label.width) / 2.0F);
      const float top = offsets.front() + y - box + (box - label_metrics.ascent - label_metrics.descent) / 2.0F;
      const CandidateEntry& entry = paint.view.candidates[i];
      const Color& colour = selected ? skin.accent_text
                            : entry.kind == kNumberedCandidateKind ? skin.text
                                                                   : skin.index;
      draw_shaped_text(target, label, paint.label_size, x, top, colour);
    }

    const auto columns = static_cast<std::size_t>(std::max(1.0F, std::round(cell.w / paint.column_pitch)));
    const Color& colour = selected ? skin.accent_text : skin.text;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const auto turned = turned_line(paint, lines[line], colour);
      if (!turned) return false;
      const float x = std::round((paint.column_pitch - static_cast<float>(turned->width())) / 2.0F +
                                 static_cast<float>(line % columns) * paint.column_pitch + cell.x);
      const float top = std::round(offsets[line] + y);
      draw_pixmap(target, static_cast<int>(x), static_cast<int>(top), *turned);
    }

    if (paint.view.candidates[i].marker == 1) {
      const float side = 3.5F * s;
      fill_rounded_rect(target, cell.x + cell.w - side - 2.0F * s, y + 2.0F * s, side, side, 1.75F * s,
                        selected ? skin.accent_text : skin.accent);
    }
  }
  return true;
}

}  // namespace tavn
