// SPDX-License-Identifier: Apache-2.0
// The button inside a text field's row: the sign-in code field's divided-off link, or a bordered
// box, with the button's caption lines centred in it.
#include <algorithm>
#include <variant>

#include "gfx/text_draw.h"
#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_rows.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;

// Each caption line centred in the button on its own, its left end at least min_inset in.
void draw_centred_captions(Pixmap& target, FontStore& fonts, const settings_layout::TextLines& captions,
                           const Rect& button, float min_inset, const Color& colour) {
  for (const settings_layout::TextRun& run : captions) {
    // The run is measured at the size and weight it is drawn with below; a different pair would
    // put the caption off centre.
    const float width = settings_layout::text_width(fonts, run.text, run.size, run.weight);
    // For a button at x 100 and 80 wide, a caption of 40 starts at 120. One of 90 would start at
    // 95, so an inset of 8 moves it to 108 and it runs over the right edge instead of both. run.x
    // is added after this limit.
    const float x = std::max(button.x + (button.width - width) / 2, button.x + min_inset) + run.x;
    draw_text_line(target, fonts, run.text, x, run.y, run.size, colour, BaseDirection::Automatic, run.weight);
  }
}

}  // namespace

void paint_field_button(Pixmap& target, const settings_model::PageRow& row, std::size_t row_index, const Rect& button,
                        const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette,
                        FontStore& fonts) {
  const auto* field_button = std::get_if<settings_model::row_kind::TextFieldButton>(&row.kind);
  // A row of another kind has no button flag of its own, so row.enabled alone decides.
  const bool enabled = row.enabled && (field_button == nullptr || field_button->button_enabled);
  static const settings_layout::TextLines kNoCaptions;
  // A row index beyond the details falls back to the static empty list, which outlives the
  // reference; the button is then painted without captions.
  const settings_layout::TextLines& captions =
      row_index < layout.row_details.size() ? layout.row_details[row_index] : kNoCaptions;
  // This row gets no box, only a thin upright line at the button's leading edge (its right edge in
  // a right-to-left layout), and its captions need no inset from a border.
  if (row.id == "ux.txt.login_code") {
    const float height = px(18, scale);
    const float width = px(1, scale);
    const float x = layout.rtl ? button.right() - width : button.x;
    fill_box(target, Rect{x, button.y + (button.height - height) / 2, width, height}, border(palette));
    draw_centred_captions(target, fonts, captions, button, 0.0F, enabled ? accent(palette) : secondary_text(palette));
    return;
  }
  const float radius = px(6, scale);
  // The border is the strip left showing when the card fill covers all but the outer pixel, so
  // this fill must come first. That pixel does not grow with the scale, while the radius does.
  fill_rounded_rect(target, button, radius, border(palette));
  fill_rounded_rect(target, Rect{button.x + 1, button.y + 1, button.width - 2, button.height - 2},
                    std::max(radius - 1, 0.0F), card(palette));
  draw_centred_captions(target, fonts, captions, button, px(8, scale),
                        enabled ? text(palette) : secondary_text(palette));
}

}  // namespace tavn::settings_paint
