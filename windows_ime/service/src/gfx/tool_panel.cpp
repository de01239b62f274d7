// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_panel.h"

#include <algorithm>
#include <cmath>

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Paints the panel back to front from the geometry lay_out_tool_panel has settled: shadow card,
// header, list, footer. ListPainter draws the rows into a picture of their own, which is then laid
// over the card through a mask, so a row scrolled half out is cut at the viewport's edge. Header
// and footer buttons are painted from the layout's hit rectangles, already mirrored for a
// right-to-left interface; ListPainter starts from unmirrored positions and mirrors each piece
// itself. The layout is returned with the picture, so drawing and hit-testing share the same
// numbers.
constexpr float kSelectedAlpha = 0.14F;
constexpr float kHoverDarkening = 0.92F;

// The alphas of both colours are ignored and the result is opaque. A channel going from 1.0 toward
// 0.5 at t 0.14 becomes 0.93.
Color opaque_mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0F};
}

// The accent 8 % darker; the plain accent when that leaves the range.
Color darkened(const Color& accent) {
  const Color dark{accent.r * kHoverDarkening, accent.g * kHoverDarkening, accent.b * kHoverDarkening, 1.0F};
  // A channel that is not a number fails this test too, so it also falls back to the plain accent.
  const auto in_range = [](float v) { return v >= 0.0F && v <= 1.0F; };
  return in_range(dark.r) && in_range(dark.g) && in_range(dark.b) ? dark : accent;
}

PanelIcon icon_of(std::uint8_t action) {
  switch (static_cast<RowActionKind>(action)) {
    case RowActionKind::Pin: return PanelIcon::Pin;
    case RowActionKind::Unpin: return PanelIcon::Unpin;
    case RowActionKind::Edit: return PanelIcon::Pencil;
    case RowActionKind::Delete: return PanelIcon::Delete;
  }
  // Reached only for a number that is none of the four kinds.
  return PanelIcon::Delete;
}

// Draws one row into the list picture, whose x runs from the card's left edge (mirrored about
// its width for a right-to-left interface) and y from the viewport's top.
class ListPainter {
 public:
  // Keeps references, not copies: the picture, store, view and geometry must outlive the painter.
  ListPainter(Pixmap& list, FontStore& store, const ToolPanelView& view, const ToolPanelGeometry& geometry)
      : list_(list), store_(store), view_(view), g_(geometry), s_(geometry.scale), W_(geometry.card_width) {}

  void row(std::size_t i) {
    const MeasuredPanelRow& row = g_.rows[i];
    const ToolPanelRow& source = view_.rows[i];
    const float top = g_.offsets[i] - g_.layout.scroll;
    // Skips rows wholly outside the viewport. Offset 10, height 40 and scroll 50 put the row's
    // bottom at 0, which counts as outside. The negated form also skips a top that is not a
    // number.
    if (!(top < g_.viewport_height && top + row.height > 0.0F)) return;
    const bool selected = i == view_.selected;
    const ToolWindowColors& c = view_.colors;
    const float P = px(8);
    const float L = px(16);
    if (selected) fill_rounded_rect(list_, P, top, W_ - 2.0F * P, row.height, px(6), at_alpha(c.accent, kSelectedAlpha));
    // The colour the translucent fill above gives over the card's surface, worked out because
    // draw_panel_icon takes its background as a colour.
    const Color background = selected ? opaque_mix(c.surface, at_alpha(c.accent, 1.0F), kSelectedAlpha) : c.surface;

    // Two-line rows start at a fixed inset because the second line hangs below the text. Other
    // rows centre it: height 29 with a text height of 16 starts 6.5 below the top.
    const float text_top = view_.two_line_rows ? top + px(6) : top + (row.height - row.text_height) / 2.0F;
    const float text_x = 2.0F * P + row.pin_area;
    if (source.pinned) {
      draw_panel_icon(list_, PanelIcon::PinMark, x_at(2.0F * P + px(9) / 2.0F), text_top + L / 2.0F, s_, c.accent,
                      background);
    }
    if (row.block) {
      // total_height is the block's extent across the row, as its widest is the row's text height.
      // In a right-to-left interface the block therefore ends at the mirrored text start, and the
      // min keeps it from reaching further than the text's room.
      const float x = view_.rtl ? W_ - text_x - std::min(row.block->total_height, row.text_width) : text_x;
      paint_text_field(list_, store_, *row.block, x, text_top, c.text);
    } else {
      for (std::size_t l = 0; l < row.lines.size(); ++l) {
        draw_text_in_rect(list_, store_, row.lines[l], box(text_x, text_top + static_cast<float>(l) * L, row.text_width, L),
                          12.5F * s_, c.text, false);
      }
    }
    if (!source.badge.empty()) {
      // measure_row has already taken badge_width and this same px(6) gap off text_width; keep the
      // two in step, or the chip runs into the action icons. It is centred on the whole row,
      // second line included.
      const PanelRect chip = box(text_x + row.text_width + px(6), std::round((row.height - px(15)) / 2.0F + top),
                                 row.badge_width, px(15));
      fill_rounded_rect(list_, chip.x, chip.y, chip.width, chip.height, px(4), c.hovered);
      draw_text_in_rect(list_, store_, source.badge, chip, 10.0F * s_, c.text_muted, true);
    }
    if (view_.two_line_rows) second_line(source, row, text_x, text_top + row.text_height + px(2));
    if (selected) actions(source, row, top, background);
  }

  void empty_message() {
    draw_text_in_rect(list_, store_, view_.empty_text, box(px(16), px(6), W_ - 2.0F * px(16), px(15.4F)), 11.0F * s_,
                      view_.colors.text_muted, false);
  }

 private:
  float px(float k) const { return panel_px(k, s_); }
  float x_at(float x) const { return view_.rtl ? W_ - x : x; }
  // A rectangle mirrors to W - x - w so that x remains its left edge: in a width of 380, x 16 and
  // w 100 become x 264. A point, as in x_at, needs only W - x.
  PanelRect box(float x, float y, float w, float h) const { return {view_.rtl ? W_ - x - w : x, y, w, h}; }

  void second_line(const ToolPanelRow& source, const MeasuredPanelRow& row, float text_x, float y) {
    const ToolWindowColors& c = view_.colors;
    const float h = px(12) + px(2);
    float time_x = text_x;
    if (!source.source.empty()) {
      // The px(24) covers px(19) for the icon's side, px(4) of padding at the other end and px(1)
      // to spare for the text.
      const float chip_w = std::ceil(text_advance(store_, source.source, 9.0F * s_, 0) + px(24));
      const PanelRect chip = box(text_x, y, chip_w, h);
      fill_rounded_rect(list_, chip.x, chip.y, chip.width, chip.height, px(4), c.hovered);
      const float icon_x = view_.rtl ? chip.x + chip.width - px(10.5F) : chip.x + px(10.5F);
      draw_panel_icon(list_, PanelIcon::Devices, icon_x, chip.y + chip.height / 2.0F, s_, c.text_muted, c.surface);
      const float text_from = view_.rtl ? chip.x + px(4) : chip.x + px(19);
      // Built without box: text_from already allows for the mirroring, and box would mirror it a
      // second time.
      draw_text_in_rect(list_, store_, source.source, {text_from, y, chip_w - px(23), h}, 9.0F * s_, c.text_muted,
                        false);
      time_x = text_x + chip_w + px(4);
    }
    // The time label gets what the chip leaves of the text width, down to nothing when the chip
    // fills it.
    const float time_w = std::max(text_x + row.text_width - time_x, 0.0F);
    draw_text_in_rect(list_, store_, source.time_label, box(time_x, y, time_w, h), 10.0F * s_, c.text_muted, false);
  }

  void actions(const ToolPanelRow& source, const MeasuredPanelRow& row, float top, const Color& background) {
    if (source.actions.empty()) return;
    const float size = px(16);
    // The same placement as for row_actions in lay_out_tool_panel, counted from the list's own
    // origin; change both together or the icons part from their hit rectangles. Icons are drawn
    // here even when partly scrolled out, where the layout gives them no hit rectangle.
    const float icons_top = view_.two_line_rows ? std::round(top + px(6)) : std::round(top + (row.height - size) / 2.0F);
    float x = W_ - 2.0F * px(8) - row.action_width;
    for (const RowActionKind action : source.actions) {
      draw_panel_icon(list_, icon_of(static_cast<std::uint8_t>(action)), x_at(x + size / 2.0F), icons_top + size / 2.0F,
                      s_, view_.colors.text_muted, background);
      x += size + px(6);
    }
  }

  Pixmap& list_;
  FontStore& store_;
  const ToolPanelView& view_;
  const ToolPanelGeometry& g_;
  float s_;
  float W_;
};

// Tells the footer's hits from the header's, since the layout keeps both in one list.
bool is_footer_kind(const ToolPanelView& view, std::uint8_t kind) {
  return std::ranges::any_of(view.footer_buttons, [&](const ToolPanelFooterButton& b) { return b.kind == kind; });
}

const std::string& footer_label(const ToolPanelView& view, std::uint8_t kind) {
  for (const ToolPanelFooterButton& button : view.footer_buttons) {
    if (button.kind == kind) return button.label;
  }
  return view.empty_text;  // never reached: only footer kinds are asked for
}

void paint_footer(Pixmap& panel, FontStore& store, const ToolPanelView& view, const ToolPanelGeometry& g) {
  const ToolWindowColors& c = view.colors;
  const float radius = panel_px(6, g.scale);
  for (const PanelHit& hit : g.layout.hits) {
    if (!is_footer_kind(view, hit.kind)) continue;
    const PanelRect& r = hit.rect;
    const bool hovered = hit.kind == view.hovered_button;
    Color label = c.text;
    if (hit.kind == static_cast<std::uint8_t>(PanelButtonKind::ConfirmClear)) {
      fill_rounded_rect(panel, r.x, r.y, r.width, r.height, radius, hovered ? darkened(c.accent) : c.accent);
      label = c.accent_text;
    } else {
      fill_rounded_rect(panel, r.x, r.y, r.width, r.height, radius, hovered ? c.hovered : c.surface);
      stroke_rounded_rect(panel, r.x, r.y, r.width, r.height, radius, c.border, 1.0F);
    }
    draw_text_in_rect(panel, store, footer_label(view, hit.kind), r, 11.0F * g.scale, label, true);
  }
}

}  // namespace

std::optional<std::pair<Pixmap, ToolPanelLayout>> paint_tool_panel(const ToolPanelView& view, FontStore& store,
                                                                   ToolPanelRowCache* cache) {
  // Comes first because the picture sizes depend on it. With a cache, the measured rows are kept
  // even if a picture cannot be made below.
  ToolPanelGeometry g = lay_out_tool_panel(view, store, cache);
  std::optional<Pixmap> panel = Pixmap::create(g.layout.width, g.layout.height);
  const auto list_w = static_cast<std::uint32_t>(std::max(g.card_width, 1.0F));
  const auto list_h = static_cast<std::uint32_t>(std::max(g.viewport_height, 1.0F));
  std::optional<Pixmap> list = Pixmap::create(list_w, list_h);
  std::optional<Mask> card_shape = Mask::create(g.layout.width, g.layout.height);
  if (!panel || !list || !card_shape) return std::nullopt;

  const float s = g.scale;
  const float m = g.margin;
  const float radius = panel_px(12, s);
  paint_shadow_card(*panel, m, m, g.card_width, g.card_height, radius, view.colors.surface, view.colors.border,
                    view.colors.theme.dark, s);
  std::vector<PanelHit> header_hits;
  for (const PanelHit& hit : g.layout.hits) {
    // Kinds numbered up to Manage count as header buttons, so the numbering of PanelButtonKind
    // matters here.
    if (hit.kind <= static_cast<std::uint8_t>(PanelButtonKind::Manage)) header_hits.push_back(hit);
  }
  paint_panel_header(*panel, store, view.title, g.layout.header_rect, header_hits, view.hovered_button, view.rtl, s,
                     view.colors);

  ListPainter rows(*list, store, view, g);
  for (std::size_t i = 0; i < g.rows.size(); ++i) rows.row(i);
  if (view.rows.empty()) rows.empty_message();
  if (const auto outline = rounded_rect_path(m, m, g.card_width, g.card_height, radius)) fill_mask(*card_shape, *outline, true);
  // The mask is in the panel's coordinates, so rows never cover the card's rounded corners.
  draw_pixmap(*panel, static_cast<int>(m), static_cast<int>(m + panel_px(40, s)), *list, 1.0F, BlendMode::SourceOver,
              FilterQuality::Nearest, {}, &*card_shape);

  // Still reads g.layout, which is why the layout is moved out only in the return.
  paint_footer(*panel, store, view, g);
  return std::pair{std::move(*panel), std::move(g.layout)};
}

}  // namespace tavn
