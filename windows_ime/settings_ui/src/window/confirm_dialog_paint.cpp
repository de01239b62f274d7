// SPDX-License-Identifier: Apache-2.0
#include "window/confirm_dialog_paint.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"
#include "window/confirm_dialog_layout.h"
#include "window/frame_overlays.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

// Draws the open dialog over a finished frame by stacking fills, each covering part of the one
// before, so the order of the calls decides what is seen. paint_confirm_dialog gets the layout for
// the frame's size, dims everything, then draws the card, its texts and each button followed by
// its label. Outlines have no drawing step of their own: a shape is filled in the border colour
// and a slightly smaller one laid over it. Hover, press and focus are read from the record on each
// call and change only colours and the ring.
constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr float kDarkDim = 0.55F;
constexpr float kLightDim = 0.32F;
// The alpha of a single layer. Where all eight overlap they add up to about 1 − 0.984^8, or 0.12,
// and the shadow fades outwards as fewer layers reach.
constexpr float kShadowAlpha = 0.016F;

Rect grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2.0F * by, r.height + 2.0F * by}; }
// Widths and heights stop at 0, so a box less than 2 pixels across does not turn into one of
// negative size.
Rect inset_by_one(const Rect& r) {
  return {r.x + 1.0F, r.y + 1.0F, std::fmax(r.width - 2.0F, 0.0F), std::fmax(r.height - 2.0F, 0.0F)};
}

}  // namespace

void dim_under_dialog(Pixmap& frame, bool dark) {
  // Black at 0.55 leaves 45 percent of a dark frame's brightness; at 0.32 it leaves 68 percent of
  // a light one's.
  settings_paint::fill_box(frame, {0.0F, 0.0F, static_cast<float>(frame.width()), static_cast<float>(frame.height())},
                           {0.0F, 0.0F, 0.0F, dark ? kDarkDim : kLightDim});
}

void paint_dialog_card(Pixmap& frame, const Rect& card, float scale, const ToolWindowColors& colours) {
  const float radius = px(12, scale);
  const float drop = px(3, scale);
  // Eight faint layers, widest first, sinking the card a little below its outline.
  const std::array spreads = {radius,       px(10.5F, scale), px(9, scale), px(7.5F, scale),
                              px(6, scale), px(4.5F, scale),  drop,         px(1.5F, scale)};
  for (const float spread : spreads) {
    // spread widens the layer on all sides and drop moves it down: at scale 1 the widest, with
    // spread 12, reaches 9 above the card and 15 below it.
    const Rect layer{card.x - spread, card.y - spread + drop, card.width + 2.0F * spread, card.height + 2.0F * spread};
    // The radius grows by the same spread, which keeps each layer's corners concentric with the
    // card's.
    settings_paint::fill_rounded_rect(frame, layer, radius + spread, {0.0F, 0.0F, 0.0F, kShadowAlpha});
  }
  settings_paint::fill_rounded_rect(frame, card, radius, settings_paint::border(colours));
  // With the radius also one less, the border stays one pixel wide around the corners.
  settings_paint::fill_rounded_rect(frame, inset_by_one(card), std::fmax(radius - 1.0F, 0.0F),
                                    settings_paint::card(colours));
}

namespace {

void draw_lines(Pixmap& frame, FontStore& fonts, const settings_layout::TextLines& lines, const Color& colour) {
  for (const settings_layout::TextRun& run : lines) {
    settings_paint::draw_text_at(frame, fonts, run.text, run.x, run.y, run.size, colour, run.weight);
  }
}

// Centred in the button, no nearer its left edge than s(8).
void draw_label(Pixmap& frame, FontStore& fonts, const settings_layout::TextLines& lines, const Rect& button,
                float scale, const Color& colour) {
  for (const settings_layout::TextRun& run : lines) {
    const float width = settings_layout::text_width(fonts, run.text, run.size, run.weight);
    // The run's own x is not used; only its y comes from the layout. At scale 1 in a button 100
    // wide, a label of 60 starts 20 in, while one of 96 would start 2 in and is held at 8.
    const float left = button.x + std::fmax((button.width - width) / 2.0F, px(8, scale));
    settings_paint::draw_text_at(frame, fonts, run.text, left, run.y, run.size, colour, run.weight);
  }
}

void paint_button(Pixmap& frame, const ConfirmDialog& dialog, std::uint8_t button, const Rect& box, float scale,
                  const ToolWindowColors& colours) {
  const float radius = px(6, scale);
  const float ring = px(2, scale);
  const bool confirm = button == kConfirmButton;
  if (dialog.focused_button == button) {
    const Color& outer = confirm && dialog.danger ? kDangerRed : settings_paint::accent(colours);
    // The ring is what two fills leave visible: at scale 1 one reaches 4 beyond the box, and the
    // card's colour then covers it up to 2 beyond. Both also cover the box itself, so they must
    // come before the button's own fill.
    settings_paint::fill_rounded_rect(frame, grown(box, 2.0F * ring), radius + 2.0F * ring, outer);
    settings_paint::fill_rounded_rect(frame, grown(box, ring), radius + ring, settings_paint::card(colours));
  }
  if (confirm) {
    settings_paint::fill_rounded_rect(frame, box, radius, confirm_button_fill(dialog, colours));
    return;
  }
  const bool hovered = dialog.hovered_button == button;
  const bool pressed = dialog.pressed_button == button;
  // Hover is tested first, so a pressed button looks at rest once the pointer has left it, where
  // letting go would not answer.
  const Color& face = !hovered  ? settings_paint::card(colours)
                      : pressed ? settings_paint::track(colours)
                                : settings_paint::field(colours);
  settings_paint::fill_rounded_rect(frame, box, radius, settings_paint::border(colours));
  settings_paint::fill_rounded_rect(frame, inset_by_one(box), std::fmax(radius - 1.0F, 0.0F), face);
}

}  // namespace

Color confirm_button_fill(const ConfirmDialog& dialog, const ToolWindowColors& colours) {
  const Color& base = dialog.danger ? kDangerRed : settings_paint::accent(colours);
  const bool hovered = dialog.hovered_button == kConfirmButton;
  if (!hovered) return base;
  const float factor = dialog.pressed_button == kConfirmButton ? 0.78F : 0.88F;
  const Color darker{base.r * factor, base.g * factor, base.b * factor, base.a};
  // NaN is not greater than 1, so the comparison alone would let it pass. Alpha is not tested, as
  // it is taken over unchanged.
  for (const float channel : {darker.r, darker.g, darker.b}) {
    if (!std::isfinite(channel) || channel > 1.0F) return base;
  }
  return darker;
}

void paint_confirm_dialog(Pixmap& frame, const ConfirmDialog& dialog, const settings_layout::PageLayout& page_layout,
                          std::uint32_t caption_state, float scale, const ToolWindowColors& colours, FontStore& fonts) {
  // Pointer hits agree with what is drawn here only when they are tested on a layout for the same
  // size, scale, fonts and direction.
  const ConfirmDialogLayout layout = confirm_dialog_layout(
      dialog, static_cast<float>(frame.width()), static_cast<float>(frame.height()), scale, fonts, page_layout.rtl);
  dim_under_dialog(frame, settings_paint::is_dark(colours));
  paint_dialog_card(frame, layout.dialog, scale, colours);
  draw_lines(frame, fonts, layout.title_lines, settings_paint::text(colours));
  draw_lines(frame, fonts, layout.body_lines, settings_paint::text(colours));

  paint_button(frame, dialog, kCancelButton, layout.cancel_button, scale, colours);
  draw_label(frame, fonts, layout.cancel_lines, layout.cancel_button, scale, settings_paint::text(colours));
  paint_button(frame, dialog, kConfirmButton, layout.confirm_button, scale, colours);
  // The danger red does not come from the theme, so its label is a fixed white; the accent goes
  // with the theme's own colour for text on it.
  draw_label(frame, fonts, layout.confirm_lines, layout.confirm_button, scale,
             dialog.danger ? kWhite : settings_paint::on_accent(colours));

  paint_caption_buttons(frame, page_layout, caption_state, scale, colours);
}

}  // namespace tavn::settings_window
