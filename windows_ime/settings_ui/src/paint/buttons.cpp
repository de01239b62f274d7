// SPDX-License-Identifier: Apache-2.0
// Buttons and the option pills of a segmented row.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/shape_parts.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {

using settings_layout::has_mongolian_letters;
using settings_layout::nearest;
using settings_layout::px;
using settings_layout::text_width;

namespace {

// Mongolian stands in the box less the inset above and below.
Rect vertical_label_box(const Rect& box, float inset) { return {box.x, box.y + inset, box.width, box.height - 2 * inset}; }

}  // namespace

// Paints only the body and returns the colour its label must be drawn in, so that fill and ink
// cannot disagree. A disabled primary button takes the outlined look of an ordinary one.
Color draw_button_body(Pixmap& target, const Rect& box, bool primary, bool enabled, float scale,
                       const ToolWindowColors& palette) {
  const float r = px(6, scale);
  if (primary && enabled) {
    fill_rounded_rect(target, box, r, accent(palette));
    return on_accent(palette);
  }
  fill_rounded_rect(target, box, r, border(palette));
  // The outline is what remains of the border fill around this smaller one: a 100 × 30 box leaves
  // 98 × 28 inside. The edge is one target pixel at any scale, and the radius shrinks by the same
  // pixel to keep the curves parallel, but not below zero.
  fill_rounded_rect(target, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, std::max(r - 1, 0.0F),
                    card(palette));
  return enabled ? text(palette) : secondary_text(palette);
}

TextPlacement button_label(FontStore& fonts, const Rect& box, std::string_view label, bool primary,
                           float text_size_dip, float scale) {
  const float z = nearest(text_size_dip * scale);
  // The baseline stays 0 and the weight plain: vertical text is placed by the box at the end,
  // which is empty for horizontal text.
  if (has_mongolian_letters(label)) return {std::string(label), box.x, 0, z, 0, vertical_label_box(box, px(8, scale))};
  const std::uint8_t weight = primary ? 1 : 0;
  // Never shortened: a long label runs past the button rather than losing its words.
  const float width = text_width(fonts, label, z, weight);
  // A label 120 wide in a box 100 wide would start 10 to the left of it; the zero floor starts it
  // at the left edge instead, so it overruns on the right only.
  const float x = box.x + nearest(std::max((box.width - width) / 2, 0.0F));
  return {std::string(label), x, centred_baseline(fonts, label, z, box.y + box.height / 2, weight), z, weight, {}};
}

void draw_button(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view label, bool primary, bool enabled,
                 float text_size_dip, float scale, const ToolWindowColors& palette) {
  // The body has to come first, both to lie under the label and to supply its colour.
  const Color ink = draw_button_body(target, box, primary, enabled, scale, palette);
  draw_placed(target, fonts, button_label(fonts, box, label, primary, text_size_dip, scale), ink);
}

TextPlacement tab_pill_label(FontStore& fonts, const Rect& box, std::string_view label, bool selected, float scale) {
  const float z = px(11.5F, scale);
  if (has_mongolian_letters(label)) return {std::string(label), box.x, 0, z, 0, vertical_label_box(box, px(10, scale))};
  const std::uint8_t weight = selected ? 1 : 0;
  // Unlike a button's label, a pill's is shortened to the box less 10 DIP. Width and baseline
  // below are measured on the shortened text, otherwise it would sit off centre.
  std::string shown = settings_layout::ellipsize_text(fonts, label, box.width - px(10, scale), z, weight);
  const float width = text_width(fonts, shown, z, weight);
  const float x = box.x + nearest((box.width - width) / 2);
  const float baseline = centred_baseline(fonts, shown, z, box.y + box.height / 2, weight);
  return {std::move(shown), x, baseline, z, weight, {}};
}

void draw_tab_pill(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view label, bool selected,
                   bool enabled, float scale, const ToolWindowColors& palette) {
  // Being enabled matters only for an unselected pill; a selected one keeps its accent fill and
  // ink even when disabled. An unselected pill gets no fill, so the background shows through.
  Color ink = enabled ? text(palette) : secondary_text(palette);
  if (selected) {
    fill_rounded_rect(target, box, px(6, scale), accent(palette));
    ink = on_accent(palette);
  }
  draw_placed(target, fonts, tab_pill_label(fonts, box, label, selected, scale), ink);
}

}  // namespace tavn::settings_paint
