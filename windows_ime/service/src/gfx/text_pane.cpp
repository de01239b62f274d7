// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_pane.h"

#include <algorithm>
#include <cmath>

#include "gfx/bidi_lines.h"
#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// Both kinds of opacity go through at_alpha: the selection tints the accent colour under the
// glyphs, the thumbs tint the muted text colour over the finished pane.
constexpr float kSelectionAlpha = 0.22F;
constexpr float kDraggedThumbAlpha = 0.75F;
constexpr float kThumbAlpha = 0.45F;

// A transparent picture of ceil(width) × ceil(height); nothing for a side below one pixel or not
// a number, a width above kMaxPixmapWidth or a height past 32 bits.
std::optional<Pixmap> blank_picture(float width, float height) {
  // A float holds 2^32 exactly, so any height strictly below it fits the cast to 32 bits.
  constexpr float kTwoTo32 = 4294967296.0F;
  const float w = std::ceil(width);
  const float h = std::ceil(height);
  // The sides are tested after rounding up, so a width of 0.2 still gives a one-pixel picture. The
  // test is a negated conjunction because every comparison with a value that is not a number is
  // false, which sends it to the refusal before the casts.
  if (!(w >= 1.0F && h >= 1.0F && w <= static_cast<float>(kMaxPixmapWidth) && h < kTwoTo32)) return std::nullopt;
  return Pixmap::create(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
}

// A line that ends exactly at row 0 still counts as on the target, while one that starts at the
// target's height does not.
bool off_target_rows(const Pixmap& target, float top, float height) {
  return top + height < 0.0F || top >= static_cast<float>(target.height());
}

// The column is drawn as a line into its own picture, which is then stood up a quarter turn
// clockwise at the column's right edge: x' = −y + tx, y' = x + ty.
void draw_column(Pixmap& target, FontStore& store, const TextBlockLayout& layout, const TextBlockLine& column, float dx,
                 float dy, const Color& colour) {
  // The sides are swapped: the text runs along the picture's x axis, so the column's height
  // becomes the picture's width.
  auto line = blank_picture(column.height, column.width);
  if (!line) return;
  // The baseline lies five scaled pixels past the middle: a column 20 wide at scale 1 has it at
  // row 15 of the picture, which the turn puts 15 pixels left of the column's right edge.
  draw_text_line(*line, store, column.text, 2.0F * layout.scale, column.width / 2.0F + 5.0F * layout.scale,
                 layout.font_size, colour, BaseDirection::LeftToRight, 0);
  // The picture's origin lands at the column's top right corner and its bottom row at the column's
  // left edge, so text that ran rightward now runs downward.
  const Transform standing{0.0F, 1.0F, -1.0F, 0.0F, column.x + dx + column.width, column.y + dy};
  draw_pixmap(target, 0, 0, *line, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, standing);
}

// A layout without lines counts as showing no text too, since all_of holds for an empty range.
bool shows_no_text(const std::optional<TextBlockLayout>& layout) {
  return !layout || std::all_of(layout->lines.begin(), layout->lines.end(), [](const TextBlockLine& line) {
           return trim_white_space(line.text).empty();
         });
}

// Selection and text go into a picture of their own, which the pane's inner outline clips so
// that nothing covers the border or the corners.
void draw_pane_text(Pixmap& target, const TextPaneState& pane, float radius, const ToolWindowColors& colors,
                    FontStore& store) {
  // The picture has the target's size, so content and mask share the pane's coordinates and need
  // no offset when they are combined.
  auto text = Pixmap::create(target.width(), target.height());
  if (!text) return;
  if (pane.select_all) {
    // Dereferences pane.layout without a check: paint_text_pane calls this only when there is a
    // layout. The fills come before the text so that the glyphs stay on top.
    for (const TextBlockLine& line : pane.layout->lines) {
      fill_rect_path(*text, line.x - pane.scroll_x, line.y - pane.scroll_y, line.width, line.height,
                     at_alpha(colors.accent, kSelectionAlpha));
    }
  }
  // Scrolling is a negative shift: with scroll_y at 100, a line at content y 120 is drawn at row
  // 20.
  draw_text_block(*text, store, *pane.layout, -pane.scroll_x, -pane.scroll_y, colors.text);
  const auto w = static_cast<float>(target.width());
  const auto h = static_cast<float>(target.height());
  // One pixel in on every side with a radius one smaller keeps this curve concentric with the
  // pane's outer one; at scale 1 the radii are 7 and 8.
  const auto clip = rounded_rect_path_alt(1.0F, 1.0F, w - 2.0F, h - 2.0F, radius - 1.0F);
  auto mask = Mask::create(target.width(), target.height());
  if (!clip || !mask) return;  // an empty mask would show nothing either
  fill_mask(*mask, *clip, true);
  draw_pixmap(target, 0, 0, *text, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, {}, &*mask);
}

}  // namespace

PaneScrollbars text_pane_scrollbars(const TextPaneState& pane, float width, float height, float s) {
  // Each measure is rounded on its own to whole pixels: at s = 1.5 the thickness is 6, the edge
  // gap 5, the end gaps 9 and the shortest thumb 30.
  const float thickness = std::round(4.0F * s);
  const float edge = std::round(3.0F * s);
  const float ends = std::round(6.0F * s);
  const float shortest = std::round(20.0F * s);
  // The range test also guards the divisions in bar, which therefore never sees a max_scroll of 0.
  const bool vertical = height >= 1.0F && pane.max_scroll_y > 0.5F;
  const bool horizontal = width >= 1.0F && pane.max_scroll_x > 0.5F;
  // With both ranges, each track stops short of the corner where the other runs.
  const float corner = pane.max_scroll_x > 0.5F && pane.max_scroll_y > 0.5F ? edge + thickness : 0.0F;
  const auto bar = [&](float extent, float max_scroll, float scroll, float cross) {
    const float track = extent - 2.0F * ends - corner;
    // The thumb takes the share of the track that the viewport has of the content: at s = 1, an
    // extent of 200 with max_scroll 300 and no corner gives a track of 188 and a thumb of 75.2.
    // The cap at the track comes last, so it wins over the shortest length when the track is
    // shorter than that.
    const float length = std::min(std::max(track * extent / (max_scroll + extent), shortest), track);
    // The clamp keeps the thumb inside its track when the scroll lies outside its range. In the
    // example above, a scroll of 150 puts the start at 6 + 112.8 × 0.5 = 62.4.
    const float start = ends + (track - length) * std::clamp(scroll / max_scroll, 0.0F, 1.0F);
    return PaneScrollbar{ScrollSpan{ends, cross, thickness, track}, ScrollSpan{start, cross, thickness, length}};
  };
  PaneScrollbars bars;
  if (vertical) bars.vertical = bar(height, pane.max_scroll_y, pane.scroll_y, width - edge - thickness);
  if (horizontal) bars.horizontal = bar(width, pane.max_scroll_x, pane.scroll_x, height - edge - thickness);
  return bars;
}

std::optional<ThumbGrab> grab_scroll_thumb(const PaneScrollbars& bars, float x, float y, float slop,
                                           float along_slop) {
  // Works for either axis: the caller passes the pointer's coordinate along the bar first and the
  // one across it second, hence y, x for the vertical bar.
  const auto hit = [&](const std::optional<PaneScrollbar>& bar, float along, float across,
                       std::uint8_t axis) -> std::optional<ThumbGrab> {
    if (!bar) return std::nullopt;
    const ScrollSpan& track = bar->track;
    const bool on_bar = across >= track.cross - slop && across < track.cross + track.thickness + slop &&
                        along >= track.start - along_slop && along < track.start + track.length + along_slop;
    if (!on_bar) return std::nullopt;
    const ScrollSpan& thumb = bar->thumb;
    const bool on_thumb = along >= thumb.start && along < thumb.start + thumb.length;
    // With a thumb from 62 of length 40, a press at 70 holds it at 8, and a press on the track
    // outside it holds it at 20.
    return ThumbGrab{axis, on_thumb ? along - thumb.start : thumb.length / 2.0F};
  };
  // Where the slop makes both bars claim a press near their shared corner, this order decides for
  // the vertical one.
  if (auto grab = hit(bars.vertical, y, x, kDraggingVerticalThumb)) return grab;
  return hit(bars.horizontal, x, y, kDraggingHorizontalThumb);
}

float dragged_scroll(const PaneScrollbar& bar, float pointer, float grab, float range) {
  // A thumb that fills its track has no travel; the floor of one pixel keeps the division defined.
  const float travel = std::max(bar.track.length - bar.thumb.length, 1.0F);
  // Inverts the start computed in text_pane_scrollbars: with a track from 6, a travel of 112.8, a
  // range of 300 and a grab of 20, a pointer at 82.4 gives 56.4 / 112.8 × 300 = 150.
  const float scroll = (pointer - grab - bar.track.start) / travel * range;
  // Written so that a value that is not a number lands on 0.
  return scroll > 0.0F ? std::min(scroll, range) : 0.0F;
}

ScrollThumbs text_pane_thumbs(const TextPaneState& pane, float width, float height, float s) {
  const PaneScrollbars bars = text_pane_scrollbars(pane, width, height, s);
  ScrollThumbs thumbs;
  if (bars.vertical) {
    const ScrollSpan& t = bars.vertical->thumb;
    thumbs.vertical = PixelBox{t.cross, t.start, t.thickness, t.length};
  }
  if (bars.horizontal) {
    const ScrollSpan& t = bars.horizontal->thumb;
    // Start and cross trade places against the vertical box, because this bar's axis is x.
    thumbs.horizontal = PixelBox{t.start, t.cross, t.length, t.thickness};
  }
  return thumbs;
}

void draw_text_block(Pixmap& target, FontStore& store, const TextBlockLayout& layout, float dx, float dy,
                     const Color& colour) {
  for (const TextBlockLine& line : layout.lines) {
    const float top = line.y + dy;
    if (off_target_rows(target, top, line.height)) continue;
    if (layout.vertical) {
      draw_column(target, store, layout, line, dx, dy, colour);
    } else {
      draw_text_line(target, store, line.text, line.x + dx, top + 0.9F * layout.font_size, layout.font_size, colour,
                     line.rtl ? BaseDirection::RightToLeft : BaseDirection::LeftToRight, 0);
    }
  }
}

void paint_text_pane(Pixmap& target, const TextPaneState& pane, float s, const Color& clear,
                     const ToolWindowColors& colors, FontStore& store) {
  const auto w = static_cast<float>(target.width());
  const auto h = static_cast<float>(target.height());
  const float radius = std::round(8.0F * s);
  // Source mode replaces the pixels instead of blending with them, so nothing of the picture's
  // earlier content remains in the corners outside the rounded surface.
  fill_rect(target, Rect{0.0F, 0.0F, w, h}, Paint{clear, BlendMode::Source, true});
  fill_rounded_rect(target, 0.0F, 0.0F, w, h, radius, colors.surface);
  if (pane.layout) draw_pane_text(target, pane, radius, colors, store);
  if (shows_no_text(pane.layout) && !pane.placeholder.empty()) {
    paint_label_box(target, store, pane.placeholder, PixelBox{12.0F * s, 0.0F, w - 24.0F * s, h}, 11.0F * s,
                    colors.text_muted, 0.5F, false);
  }
  if (pane.focused) {
    stroke_rounded_rect(target, 0.0F, 0.0F, w, h, radius, colors.accent, std::max(1.5F * s, 1.0F));
  } else {
    stroke_rounded_rect(target, 0.0F, 0.0F, w, h, radius, colors.border, 1.0F);
  }
  // The thumbs are painted last and outside the text's clip, so they lie over the text and the
  // border.
  const ScrollThumbs thumbs = text_pane_thumbs(pane, w, h, s);
  const auto paint_thumb = [&](const PixelBox& thumb, bool dragged) {
    fill_rounded_rect(target, thumb.x, thumb.y, thumb.width, thumb.height, std::min(thumb.width, thumb.height) / 2.0F,
                      at_alpha(colors.text_muted, dragged ? kDraggedThumbAlpha : kThumbAlpha));
  };
  // kDraggingNoThumb equals neither axis, so both thumbs then get the fainter opacity.
  if (thumbs.vertical) paint_thumb(*thumbs.vertical, pane.dragging_thumb == kDraggingVerticalThumb);
  if (thumbs.horizontal) paint_thumb(*thumbs.horizontal, pane.dragging_thumb == kDraggingHorizontalThumb);
}

}  // namespace tavn
