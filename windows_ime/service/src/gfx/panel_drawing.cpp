// SPDX-License-Identifier: Apache-2.0
#include "gfx/panel_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "gfx/bidi_lines.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

constexpr std::uint8_t kBold = 2;
constexpr float kTitleSize = 14.0F;

// The comparison counts on Manage having the highest value of the header button kinds. A hit of a
// higher kind is passed over by both the title placement and the header painting.
bool is_header_button(const PanelHit& hit) { return hit.kind <= static_cast<std::uint8_t>(PanelButtonKind::Manage); }

// Kinds other than AddPhrase and Manage fall through to the cross, so callers filter with
// is_header_button first.
PanelIcon header_icon(std::uint8_t kind) {
  if (kind == static_cast<std::uint8_t>(PanelButtonKind::AddPhrase)) return PanelIcon::Plus;
  if (kind == static_cast<std::uint8_t>(PanelButtonKind::Manage)) return PanelIcon::Gear;
  return PanelIcon::Cross;
}

struct TitlePlacement {
  std::string text;
  float x = 0.0F;
};

// Left to right the title runs from the start inset up to the first button; right to left it
// ends at the inset from the right edge, clear of the buttons, which then lie at the left.
TitlePlacement place_title(FontStore& store, std::string_view title, const PanelRect& header,
                           std::span<const PanelHit> hits, bool rtl, float s, float size) {
  const float inset = panel_px(16.0F, s);
  const float gap = panel_px(8.0F, s);
  TitlePlacement placement;
  if (!rtl) {
    float end = header.x + header.width;
    bool any = false;
    for (const PanelHit& hit : hits) {
      if (!is_header_button(hit)) continue;
      // The first button found replaces the header's right edge and later ones can only lower it,
      // so the hits may come in any order. With no button the title may run to the header's edge
      // less the gap.
      end = any ? std::min(end, hit.rect.x) : hit.rect.x;
      any = true;
    }
    const float start = header.x + inset;
    // With a header from 0 to 300, the leftmost button at 240, an inset of 16 and a gap of 8, the
    // title gets 240 - 8 - 16 = 216. The floor of 1 keeps the width positive in a crowded header.
    placement.text = fit_text_to_width(store, title, size, std::max(end - gap - start, 1.0F));
    placement.x = start;
    return placement;
  }
  float last_right = header.x;
  for (const PanelHit& hit : hits) {
    if (is_header_button(hit)) last_right = std::max(last_right, hit.rect.x + hit.rect.width);
  }
  const float start = gap + last_right;
  const float available = std::max(header.x + header.width - inset - start, 1.0F);
  placement.text = fit_text_to_width(store, title, size, available);
  // The text is pushed right by the room it leaves unused. In a header from 0 to 300 with buttons
  // ending at 60, start is 68 and available 216, so a title 100 wide begins at 184 and ends at
  // 284, 16 short of the edge.
  placement.x = start + available - text_advance(store, placement.text, size, kBold);
  return placement;
}

void paint_header_button(Pixmap& target, const PanelHit& hit, bool hovered, float s, const ToolWindowColors& colors) {
  const float cx = hit.rect.x + hit.rect.width / 2.0F;
  const float cy = hit.rect.y + hit.rect.height / 2.0F;
  if (hovered) {
    // The smaller side is the diameter, which keeps the disc inside a hit rectangle that is not
    // square.
    const float d = std::min(hit.rect.width, hit.rect.height);
    PathBuilder disc;
    add_oval(disc, cx - d / 2.0F, cy - d / 2.0F, d, d);
    if (auto path = std::move(disc).finish()) fill_path(target, *path, Paint{colors.hovered});
  }
  draw_panel_icon(target, header_icon(hit.kind), cx, cy, s, hovered ? colors.text : colors.text_muted, colors.surface);
}

}  // namespace

std::optional<Path> stroke_rounded_rect_outline(float x, float y, float w, float h, float radius, float line_width) {
  const float half = line_width / 2.0F;
  // A 2 wide line on a box at x = 10, 100 wide with radius 8, follows a path at 11, 98 wide with
  // radius 7; half the line falls outside it, back onto 10 and 110.
  return rounded_rect_path_alt(x + half, y + half, w - line_width, h - line_width, std::max(radius - half, 0.0F));
}

void stroke_rounded_rect(Pixmap& target, float x, float y, float w, float h, float radius, Color color,
                         float line_width) {
  const auto path = stroke_rounded_rect_outline(x, y, w, h, radius, line_width);
  if (!path) return;
  stroke_path(target, *path, Paint{.shader = color},
              Stroke{.width = line_width, .miter_limit = 4.0F, .cap = LineCap::Butt, .join = LineJoin::Miter});
}

void draw_text_in_rect(Pixmap& target, FontStore& store, std::string_view text, const PanelRect& rect, float size,
                       const Color& colour, bool centred) {
  // Shaped once for its width, ink and glyphs: a panel draws many of these on every redraw.
  const float limit = std::max(rect.width, 1.0F);
  ShapedLine line = shape_text_line(store, text, size, BaseDirection::Automatic, 0);
  std::string fitted(text);
  if (line.width > limit) {
    // Shortening changes the glyphs and the width, so the line must be shaped again before it is
    // aligned and drawn.
    fitted = fit_text_to_width(store, text, size, limit);
    line = shape_text_line(store, fitted, size, BaseDirection::Automatic, 0);
  }
  // A right-to-left text not centred starts at the rectangle's right edge.
  const float align = centred ? 0.5F : (first_paragraph_rtl(fitted) ? 1.0F : 0.0F);
  // In a rectangle at 20, 100 wide, a line of 60 starts at 20, 40 or 60 for an align of 0, 0.5 or
  // 1. Rounding puts the start on a whole pixel.
  const float x = std::round((rect.width - line.width) * align + rect.x);
  const float middle = rect.y + rect.height / 2.0F;
  const auto ink = shaped_line_ink_extent(line);
  // Ink reaching from -10 to 2 about the baseline, with the middle at 50, puts the baseline at 54
  // and the ink at 44 to 56. A line without ink, such as one of spaces, takes a baseline 0.35 of
  // the size below the middle.
  const float baseline = ink ? std::round(middle - (ink->top + ink->bottom) / 2.0F) : std::round(middle + 0.35F * size);
  draw_shaped_line(target, line, x, baseline, colour);
}

void paint_panel_header(Pixmap& target, FontStore& store, std::string_view title,
                        const std::optional<PanelRect>& header, std::span<const PanelHit> hits,
                        std::uint8_t hovered_button, bool rtl, float s, const ToolWindowColors& colors) {
  if (!header) return;
  const float size = kTitleSize * s;
  const TitlePlacement placement = place_title(store, title, *header, hits, rtl, s, size);
  const float middle = header->y + header->height / 2.0F;
  // Measured in the same bold weight the title is drawn in, so the centring matches the glyphs
  // that appear.
  const auto ink = measure_ink_extent(store, placement.text, size, kBold);
  const float baseline = ink ? std::round(middle - (ink->top + ink->bottom) / 2.0F) : std::round(middle + 0.35F * size);
  draw_text_line(target, store, placement.text, std::round(placement.x), baseline, size, colors.text,
                 BaseDirection::Automatic, kBold);
  // Buttons are painted after the title and so lie over it. A hovered_button that matches no
  // header button's kind leaves them all without a disc.
  for (const PanelHit& hit : hits) {
    if (is_header_button(hit)) paint_header_button(target, hit, hit.kind == hovered_button, s, colors);
  }
}

}  // namespace tavn
