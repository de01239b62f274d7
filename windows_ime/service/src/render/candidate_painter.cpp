// SPDX-License-Identifier: Apache-2.0
#include "render/candidate_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "render/candidate_paint_context.h"
#include "gfx/candidate_cell.h"
#include "gfx/candidate_surface.h"
#include "gfx/glyph_raster.h"
#include "gfx/picture_size.h"

namespace tavn {
namespace {

// These lengths are unscaled, because layout is done at 96 DPI and only the finished rectangles
// are multiplied by the paint's scale.
constexpr float kMaxLayoutWidth = 900.0F;
constexpr std::uint8_t kPanelPadding = 10;
constexpr std::uint8_t kPanelRadius = 8;
// The grid shows at most this many rows at once.
constexpr std::size_t kGridRowsShown = 6;

// Keeps order and count, since cells are later matched to candidates by index.
std::vector<LayoutCandidate> layout_candidates(const std::vector<CandidateEntry>& entries) {
  std::vector<LayoutCandidate> out;
  out.reserve(entries.size());
  for (const CandidateEntry& entry : entries) out.push_back({entry.text, entry.display, entry.kind});
  return out;
}

// Uses the layout the view brings, or else prepares one from scratch. That cache ends with the
// call, so each paint without a layout measures the candidates again, and a grid takes its width
// from the page of the current selection.
std::optional<CandidateTextLayout> text_layout_of(const CandidateView& view, FontStore& store) {
  if (view.text_layout) return view.text_layout;
  const bool grid = view.layout == CandidateArrangement::Grid;
  // Whether to reserve the button's strip. The grid needs it even for a single page, because its
  // button is what closes it.
  const bool button = view.page_count >= 2 || view.has_more || grid;
  const std::uint8_t vertical_padding = view.skin.bubble ? view.skin.bubble->min_vertical_padding : 0;
  const std::uint8_t item_gap = view.skin.bubble ? view.skin.bubble->min_item_gap : 0;
  const std::vector<LayoutCandidate> candidates = layout_candidates(view.candidates);
  CandidateLayoutCache cache =
      prepare_candidate_layout(view.script, candidates, view.layout == CandidateArrangement::List, view.font_size,
                               view.emoji_font, button, kMaxLayoutWidth,
                               pack_layout_metrics(kPanelPadding, kPanelRadius, vertical_padding, item_gap), store);
  if (!cache.prepared) return std::nullopt;
  // Without a selection the first page is meant. Passed on unchanged, the marker value would be
  // clamped to the last candidate and pick the last page.
  return layout_candidate_text(cache, grid, view.selected == kNoCandidateSelected ? 0 : view.selected);
}

PixelRect scaled(const LayoutRect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// The limit of the grid's height: its first six rows, with a bottom margin as deep as the first
// row's top.
float grid_height_limit(const std::vector<PixelRect>& cells, float limit) {
  // Without cells there is no row to measure, so the given limit stands.
  if (cells.empty()) return limit;
  const float first_row = cells.front().y;
  float row_y = first_row;
  std::size_t rows = 1;
  float bottom = 0.0F;
  for (const PixelRect& cell : cells) {
    // Cells come row by row, so a change of y starts a new row; half a pixel absorbs rounding. The
    // loop stops before a seventh row can count. Rows of 32 starting at 6 reach 198 after six,
    // which gives a limit of 6 + 198 = 204.
    if (std::fabs(cell.y - row_y) >= 0.5F) {
      if (rows == kGridRowsShown) break;
      ++rows;
      row_y = cell.y;
    }
    bottom = std::max(bottom, cell.y + cell.h);
  }
  return std::min(limit, std::max(1.0F, std::ceil(first_row + bottom)));
}

// The scroll offset after the viewport's rules; writes the viewport back.
std::uint32_t scroll_offset(const CandidatePaint& paint, std::uint32_t full, const CandidateViewportArgument& arg,
                            std::uint32_t& visible) {
  // The caller must have checked that the pointer is set, and paint.cells must already hold the
  // scaled cells.
  CandidateViewport& viewport = *arg.viewport;
  float limit = static_cast<float>(arg.max_height);
  if (paint.view.layout == CandidateArrangement::Grid) limit = grid_height_limit(paint.cells, limit);
  limit = std::max(limit, 1.0F);
  visible = std::min(full, saturating_side(limit));
  // Compared before the viewport is overwritten below, as it needs the height of the previous
  // paint.
  const bool changed = visible != viewport.visible;
  viewport.full = full;
  viewport.visible = visible;
  float offset = static_cast<float>(viewport.offset);
  const std::uint64_t selected = paint.view.selected;
  // The selection is scrolled into view only after it moved or the visible height changed;
  // otherwise the user's own scroll position stays. The value for no selection exceeds any index
  // and so fails the first test.
  if (selected < paint.cells.size() && (changed || arg.follow)) {
    const float v = static_cast<float>(visible);
    // Breathing room around the selected cell, limited to less than half the view so that the
    // margins can't meet in a very low window.
    const float m = visible == 0 ? 0.0F : std::min(4.0F * paint.s, (v - 1.0F) / 2.0F);
    const PixelRect& cell = paint.cells[static_cast<std::size_t>(selected)];
    // A cell above the view, or one too tall to fit between the margins, is aligned by its top so
    // that its beginning shows.
    if (offset + m > cell.y || cell.h > v - 2.0F * m) {
      offset = std::max(0.0F, std::floor(cell.y - m));
    } else if (cell.y + cell.h > offset + v - m) {
      // Scrolls just far enough: in a view of 200 with a margin of 4, a cell from 250 to 282 moves
      // the offset from 0 to 86 and then ends at 196.
      offset = std::ceil(m + cell.y + cell.h - v);
    }
  }
  // Applied even when nothing was followed, because an offset kept from a taller list may now lie
  // past the end. When everything fits, this makes it 0.
  const float most = static_cast<float>(full) - static_cast<float>(visible);
  offset = std::max(0.0F, std::min(offset, most));
  viewport.offset = static_cast<std::uint32_t>(offset);
  return viewport.offset;
}

// Needs at least one candidate. The band it is drawn in is reserved by the layout for
// kHeaderCandidateKind, so that constant and kNumberedCandidateKind must stay equal.
void paint_number_badge(Pixmap& target, const CandidatePaint& paint) {
  const CandidateEntry& first = paint.view.candidates.front();
  if (first.kind != kNumberedCandidateKind) return;
  // The same inset the layout computes as k, scaled here. Subtracting the offset makes the badge
  // scroll away with the cells.
  const float top = std::max(static_cast<float>(paint.vertical_padding), std::round(0.45F * paint.padding)) * paint.s -
                    paint.offset;
  draw_shaped_text(target, shape_candidate_text(paint.digit_chain, std::to_string(first.number), paint.text_size, false),
                   paint.text_size, paint.padding * paint.s, top, paint.view.skin.text);
}

// Makes the button easier to hit by 3 units on each side, cut off at the given bounds. At scale 1
// a 19.2 square at (100, 2) becomes left 97, top 0, width 25.2 and height 24.2.
ExpandButton expand_hit_rect(const PixelRect& square, float s, std::uint32_t width, std::uint32_t height) {
  const float grow = 3.0F * s;
  const float left = std::clamp(square.x - grow, 0.0F, static_cast<float>(width));
  const float top = std::clamp(square.y - grow, 0.0F, static_cast<float>(height));
  const float right = std::clamp(square.x + square.w + grow, 0.0F, static_cast<float>(width));
  const float bottom = std::clamp(square.y + square.h + grow, 0.0F, static_cast<float>(height));
  return ExpandButton{1, PixelRect{left, top, std::max(0.0F, right - left), std::max(0.0F, bottom - top)}};
}

}  // namespace

// In the grid only cells of the given row get a label, counted from its start: with 5, 6 and 7 in
// the row, cell 6 has place 1 and cell 9 none. In the other arrangements the index is the place.
std::optional<std::size_t> CandidatePaint::label_place(std::size_t i, const std::vector<std::size_t>& same_row) const {
  if (view.layout != CandidateArrangement::Grid) return i;
  const auto at = std::find(same_row.begin(), same_row.end(), i);
  if (at == same_row.end()) return std::nullopt;
  return static_cast<std::size_t>(at - same_row.begin());
}

// Cells are kept in content coordinates, so the offset comes off here. The returned top lets the
// caller place the text without repeating that step.
float paint_cell_background(Pixmap& target, const CandidatePaint& paint, std::size_t i) {
  const PixelRect& cell = paint.cells[i];
  const float y = cell.y - paint.offset;
  paint_candidate_cell(target, PixelRect{cell.x, y, cell.w, cell.h}, paint.view.skin, paint.s, paint.radius,
                       paint.is_selected(i), paint.view.hovered == i);
  return y;
}

ShapedText shape_candidate_text(const FontChain& chain, std::string_view text, float size, bool rtl) {
  if (chain.empty() || text.empty()) return {};
  return shape_text(chain, text, size, rtl);
}

void draw_shaped_text(Pixmap& target, const ShapedText& shaped, float size, float x, float top, const Color& colour) {
  rasterize_glyph_run(target, shaped, size, x, top, colour, 0, nullptr);
}

LineMetrics chain_line_metrics(const FontChain& chain, float size) {
  if (chain.empty()) return {};
  const FontFace& primary = chain.primary();
  // Font units are divided by the em size, and the descender, normally negative in the font, is
  // negated so that both values add up to a line's height. At size 18 with 2048 units per em, 1900
  // and -500 give about 16.7 and 4.4.
  return {primary.ascender() * size / primary.units_per_em(), -primary.descender() * size / primary.units_per_em()};
}

// Gets or makes the layout, scales it, settles the scroll offset, then paints back to front into a
// picture only as tall as the visible part. The later steps depend on this order.
std::optional<CandidateLayout> paint_candidate_window(const CandidateView& view, FontStore& store,
                                                      std::optional<CandidateViewportArgument> viewport) {
  if (view.candidates.empty()) return std::nullopt;
  // The scale is 1 at 96 DPI and 1.5 at 144. The floor keeps it at 0.5 or more, even for a DPI of
  // 0.
  const float s = static_cast<float>(std::max(view.dpi, 48U)) / 96.0F;
  FontChain chain = font_chain_for_script(store, view.script, view.emoji_font);
  if (chain.empty()) return std::nullopt;
  const std::optional<CandidateTextLayout> text_layout = text_layout_of(view, store);
  // A layout made for another list would name cells that are not there.
  if (!text_layout || text_layout->cells.size() != view.candidates.size()) return std::nullopt;

  // The paint holds the view and the layout by reference, so both must outlive it. The local chain
  // is moved from here and must not be used afterwards.
  CandidatePaint paint{view, *text_layout, std::move(chain), font_chain_for_script(store, Language::Latin, view.emoji_font)};
  paint.s = s;
  // The same default of 18 as in the layout, so text is drawn at the size it was measured at,
  // times the scale.
  paint.text_size = static_cast<float>(view.font_size == 0 ? 18 : view.font_size) * s;
  const bool numbered = view.candidates.front().kind == kNumberedCandidateKind;
  // Has to follow label_size in the layout, which reserved the room. Font size 24 at scale 1.5
  // gives a text size of 36 and labels of 24.
  paint.label_size = (numbered ? 15.0F : 12.0F) * paint.text_size / 18.0F;
  // Read from the layout rather than the constants above, so a layout brought by the view is
  // painted with the metrics it was made with.
  paint.padding = layout_metric(text_layout->metrics, 0);
  paint.radius = layout_metric(text_layout->metrics, 1);
  paint.vertical_padding = layout_metric(text_layout->metrics, 2);
  paint.item_gap = layout_metric(text_layout->metrics, 3);
  paint.rtl = written_right_to_left(view.script);
  for (const LayoutRect& cell : text_layout->cells) paint.cells.push_back(scaled(cell, s));
  for (const std::vector<float>& tops : text_layout->column_tops) {
    // These stay relative to their cell's top, so they are scaled but not shifted.
    std::vector<float>& line = paint.line_offsets.emplace_back();
    for (const float top : tops) line.push_back(top * s);
  }
  paint.line_height = text_layout->line_height * s;
  paint.column_pitch = text_layout->column_width * s;
  // Rounded up so that a fractional last pixel isn't cut off: 301 at scale 1.25 gives 377.
  const std::uint32_t width = std::max(1U, saturating_side(std::ceil(text_layout->width * s)));
  const std::uint32_t full = std::max(1U, saturating_side(std::ceil(text_layout->height * s)));
  paint.width = width;

  std::uint32_t visible = full;
  std::uint32_t offset = 0;
  // Comes after the cells are scaled, because the offset is worked out from them. Without a
  // viewport the picture shows the full height from the top.
  if (viewport && viewport->viewport != nullptr) offset = scroll_offset(paint, full, *viewport, visible);
  paint.visible = visible;
  paint.offset = static_cast<float>(offset);

  if (width == 0 || visible == 0 || width > kMaxPixmapWidth) return std::nullopt;
  auto picture = Pixmap::create(width, visible);
  if (!picture) return std::nullopt;
  // The surface goes first, as everything after it is drawn on top.
  paint_candidate_surface(*picture, view.skin, s, paint.radius);
  paint_number_badge(*picture, paint);
  if (view.script == Language::Mvf) {
    if (!paint_candidate_columns(*picture, paint)) return std::nullopt;
  } else {
    paint_candidate_rows(*picture, paint);
  }

  ExpandButton expand;
  std::optional<CollapseButton> collapse;
  if (text_layout->paging_button) {
    const PixelRect square = scaled(*text_layout->paging_button, s);
    const bool grid = view.layout == CandidateArrangement::Grid;
    paint_expand_button(*picture, square.x, square.y - paint.offset, square.w, view.skin, view.button_hover != 0, grid);
    // Kept in content coordinates and bounded by the full height, unlike the square painted just
    // above, which has the offset taken off.
    expand = expand_hit_rect(square, s, width, full);
    if (grid) collapse = CollapseButton{square, view.button_hover};
  }
  CandidateLayout result{std::move(*picture), paint.cells, expand, collapse};
  result.scale = s;
  result.radius = paint.radius;
  // The result's rectangles are still in content coordinates, so a cut-off view goes through the
  // viewport step. When everything is visible the offset is 0, both coordinate systems agree and
  // the result can be returned as it is.
  if (visible < full) {
    return present_candidate_viewport(result, CandidateViewport{offset, visible, full}, view.skin);
  }
  return result;
}

}  // namespace tavn
