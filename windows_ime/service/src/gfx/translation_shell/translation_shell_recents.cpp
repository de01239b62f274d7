// SPDX-License-Identifier: Apache-2.0
// The recents rows of the translation window: the live list and the whole-window picture draw
// them with these same insets, sizes, colours and line rules.
#include <algorithm>
#include <cmath>

#include "gfx/panel_drawing.h"
#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "gfx/translation_shell/translation_shell.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// Paints each visible recents row as two stacked lines, src above dst, with a scroll thumb on top
// when the rows overflow. paint_recents_rows gets row tops, text width and scroll bar from
// recents_list_geometry, puts the width in a RowPen and lets paint_row_line draw each line; the
// height answered for the first line places the second. Row tops stay in content coordinates and
// the scroll is subtracted only while painting. Insets, gaps and corner radii are rounded to whole
// pixels after scaling, while font sizes are not.
float whole(float dips, float s) { return std::round(dips * s); }

float scroll_fraction(float scroll, float overflow) {
  // Dividing by zero or a scroll that is no number gives a value clamp cannot mend, hence the
  // finite test. Scrolling past either end sticks to 0 or 1.
  const float f = scroll / overflow;
  return std::isfinite(f) ? std::clamp(f, 0.0F, 1.0F) : 0.0F;
}

// Holds references to the target and the fonts, so it lives no longer than the paint call that
// makes it.
struct RowPen {
  Pixmap& target;
  FontStore& fonts;
  float s;
  float inset;          // p
  float content_width;  // Wc
  bool rtl;
};

// One of a row's two lines with its top at y; answers the height of its line box.
float paint_row_line(const RowPen& pen, std::string_view text, float y, float size, const Color& colour) {
  // Mongolian text is laid out whole, not cut to its first filled line, and the size argument
  // plays no part in this branch.
  if (holds_traditional_mongolian(text)) {
    const ToolPanelText block = tool_panel_text(pen.fonts, text, 14.0F, 120.0F, pen.s);
    // Columns: the block's total height runs across the row, its widest line down it.
    const float across = std::min(block.total_height, pen.content_width - 2.0F * pen.inset);
    const float x = pen.rtl ? pen.content_width - pen.inset - across : pen.inset;
    paint_text_field(pen.target, pen.fonts, block, x, y, colour);
    // The columns run downwards, so the widest line is the height the caller must step over before
    // the next line.
    return block.widest;
  }
  const float box = whole(16, pen.s);
  // The width is held to at least 1, as a very narrow list would otherwise ask for a zero or
  // negative one.
  const std::string fitted = layout_label(pen.fonts, first_filled_line(text), size,
                                          std::max(pen.content_width - 2.0F * pen.inset, 1.0F));
  const ShapedLine line = shape_text_line(pen.fonts, fitted, size, BaseDirection::Automatic, 0);
  const float middle = y + box / 2.0F;
  const std::optional<InkExtent> ink = shaped_line_ink_extent(line);
  // Centres the ink, not the font's line box. With middle at 8 and ink from -9 to 3 about the
  // baseline, the baseline is 11 and the ink spans 2 to 14. A line without ink uses a share of the
  // font size instead.
  const float baseline = ink ? middle - (ink->top + ink->bottom) / 2.0F : middle + 0.35F * size;
  const float x = pen.rtl ? pen.content_width - pen.inset - line.width : pen.inset;
  draw_shaped_line(pen.target, line, std::round(x), std::round(baseline), colour);
  return box;
}

}  // namespace

std::string_view first_filled_line(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The trim also takes the carriage return of a CR LF line end.
    const std::string_view trimmed = trim_white_space(text.substr(0, end));
    if (!trimmed.empty()) return trimmed;
    // Needed to end the loop: npos + 1 wraps to 0, and removing nothing would look at the same
    // text for ever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

RecentsListGeometry recents_list_geometry(std::span<const float> heights, float width, float height, float scroll,
                                          float s) {
  // Example at scale 1: heights 40 and 52 in a list 80 high give tops 0 and 44, content height 96
  // and excess 16. The track is 76 long and the thumb 76 * 80 / 96, about 63.3; a scroll of 8 is
  // half way, so the thumb starts near 8.3.
  RecentsListGeometry g;
  g.gap = whole(4, s);
  g.row_tops.reserve(heights.size());
  float top = 0.0F;
  for (const float h : heights) {
    g.row_tops.push_back(top);
    top += h + g.gap;
  }
  // The loop adds a gap after the last row too; it is taken off here, and an empty list must not
  // end up at minus one gap.
  g.content_height = heights.empty() ? 0.0F : top - g.gap;
  g.content_width = width;
  const float overflow = g.content_height - height;
  g.excess = std::max(overflow, 0.0F);
  if (overflow > 0.5F) {
    const float track = height - whole(4, s);
    // The cap to the track comes last, so in a very low list the minimum length cannot push the
    // thumb out of its track.
    const float length = std::min(std::max(track * height / g.content_height, whole(20, s)), track);
    const float thumb_top = whole(2, s) + (track - length) * scroll_fraction(scroll, overflow);
    const float thickness = whole(4, s);
    const float x = width - thickness - whole(1, s);
    g.track = PixelBox{x, whole(2, s), thickness, track};
    g.thumb = PixelBox{x, thumb_top, thickness, length};
    g.content_width = width - 2.0F * g.gap;
  }
  return g;
}

void paint_recents_rows(Pixmap& target, std::span<const Recent> recents, std::span<const float> heights,
                        const RecentsRowsState& state, float s, const ToolWindowColors& colors, FontStore& fonts) {
  const auto width = static_cast<float>(target.width());
  const auto height = static_cast<float>(target.height());
  fill_rect_path(target, 0, 0, width, height, colors.surface_alt);
  // The shorter of the two spans decides, so neither is indexed past its end.
  const std::size_t rows = std::min(recents.size(), heights.size());
  // A scroll that is not finite would make the visibility test below fail for every row.
  const float scroll = std::isfinite(state.scroll) ? state.scroll : 0.0F;
  const RecentsListGeometry g = recents_list_geometry(heights.first(rows), width, height, scroll, s);
  const RowPen pen{target, fonts, s, whole(8, s), g.content_width, state.rtl};
  const float radius = whole(6, s);

  for (std::size_t i = 0; i < rows; ++i) {
    const float top = g.row_tops[i] - scroll;
    // Rows partly in view pass. The test is written as a negation so that a height that is no
    // number skips its row too.
    if (!(top >= -heights[i] && top <= height)) continue;
    // Selection wins over hover, so a row that is both gets only the selected fill.
    if (state.selected == i) {
      fill_rounded_rect(target, 0, top, g.content_width, heights[i], radius, colors.surface);
      if (state.focused) {
        stroke_rounded_rect(target, 0, top, g.content_width, heights[i], radius, colors.accent,
                            std::max(1.5F * s, 1.0F));
      }
    } else if (state.hovered == i) {
      fill_rounded_rect(target, 0, top, g.content_width, heights[i], radius, recents_hover_fill(colors));
    }
    // At scale 1 the first line starts 6 below the row's top; a plain line is 16 high, so the
    // second starts at 24.
    float y = top + whole(6, s);
    y += paint_row_line(pen, recents[i].src, y, 12.0F * s, colors.text) + whole(2, s);
    (void)paint_row_line(pen, recents[i].dst, y, 11.5F * s, colors.text_muted);
  }
  // Drawn after the rows so that none covers it. Only the thumb is painted; the track is geometry
  // alone.
  if (g.thumb) {
    const PixelBox& t = *g.thumb;
    fill_rounded_rect(target, t.x, t.y, t.width, t.height, std::min(t.width, t.height) / 2.0F,
                      translation_thumb_colour(colors, state.thumb_dragged));
  }
}

}  // namespace tavn
