// SPDX-License-Identifier: Apache-2.0
// The translate page's main column below the toolbar: the image preview and the text to
// translate, their action bar, the translation block and its copy button.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "layout/dip.h"
#include "layout/text_block_layout.h"
#include "layout/text_fitting.h"
#include "layout/translation/translation_page_parts.h"
#include "model/translate_page.h"

namespace tavn::settings_layout::translation {
namespace {

using settings_model::RowActionKind;
using settings_model::SettingsPage;

// One button of the input's action bar, at the main column's left or right end; answers its rect.
Rect place_input_button(PageLayout& layout, const SettingsPage& page, std::uint64_t row, bool right_aligned, float y,
                        const CardColumns& card, FontStore& fonts) {
  const float scale = card.scale;
  const float label = text_width(fonts, page.rows[row].label, px(11, scale), 0);
  // At most half the column less px(6), which keeps the left and right buttons apart: in a column
  // of 300 each can be 144 wide, leaving 12 between them. The cap is applied last, so it wins over
  // the minimum of px(48).
  const float width =
      std::min(std::max(std::ceil(label + 2 * px(8, scale)), px(48, scale)), 0.5F * card.main_width - px(6, scale));
  const float x = right_aligned ? card.main_x + card.main_width - width : card.main_x;
  const Rect rect{x, y, width, px(26, scale)};
  place_hit_row(layout, row, HitKind::ButtonHit, rect);
  return rect;
}

// The square for a tip icon, ending px(6) to the left of right and centred on centre_y.
Rect tip_square(float right, float centre_y, float scale) {
  const float side = px(20, scale);
  return {right - px(6, scale) - side, centre_y - side / 2, side, side};
}

}  // namespace

float place_input(PageLayout& layout, const SettingsPage& page, const CardColumns& card, float input_top,
                  FontStore& fonts) {
  const float scale = card.scale;
  // What is left above the column bottom after setting aside px(16) and px(200) for the parts
  // below. With a column bottom of 477 and an input top of 120 that is 477 - 216 - 120 = 141, used
  // as it is because it lies between 90 and 160.
  const float room = card.column_bottom - px(16, scale) - px(200, scale) - input_top;
  const float height = std::min(std::max(room, px(90, scale)), px(160, scale));
  const float main_right = card.main_x + card.main_width;

  // Without a preview the field takes the whole column; with one it starts to the right of the
  // well.
  float field_x = card.main_x;
  if (auto preview = row_with_id(page, "tr.image_preview")) {
    const Rect well{card.main_x, input_top, std::min(0.35F * card.main_width, px(155, scale)), height};
    place_hit_row(layout, *preview, HitKind::ButtonHit, well);
    field_x = well.right() + px(6, scale);
  }
  const std::optional<std::uint64_t> input = row_with_id(page, settings_model::kTranslateInputId);
  // Pushed directly rather than through place_hit_row, because the row's rect is set further down
  // and covers more than the field.
  if (input) layout.items.push_back({HitKind::FieldHit, *input, 0, {field_x, input_top, main_right - field_x, height}});

  const float bar_top = input_top + height + px(8, scale);
  if (auto clear = row_with_id(page, "tr.clear_input")) {
    place_input_button(layout, page, *clear, false, bar_top, card, fonts);
  }
  // The tip icon stands left of the translate button, or at the column's right edge when there is
  // no such button.
  float tip_right = main_right;
  if (auto translate = button_with_action(page, RowActionKind::Translate)) {
    tip_right = place_input_button(layout, page, *translate, true, bar_top, card, fonts).x;
  }
  if (input) {
    // The icon is centred in the bar, (26 - 20) / 2 = 3 below its top before scaling. tip_square
    // expects the centre, so half the side is added back there.
    const float icon_top = bar_top + (px(26, scale) - px(20, scale)) / 2;
    if (!page.rows[*input].tip.empty()) {
      layout.tip_icons[*input] = tip_square(tip_right, icon_top + px(20, scale) / 2, scale);
    }
    // Spans the full column, preview included, from the field's top to just below the icon's
    // place, whether or not the row has a tip.
    layout.row_rects[*input] = {card.main_x, input_top, card.main_width,
                                icon_top + px(20, scale) + px(2, scale) - input_top};
  }
  // The bar's px(26) and a space of px(10); the same whether or not the bar has buttons, so the
  // result does not move with them.
  return bar_top + px(36, scale);
}

float place_result(PageLayout& layout, const SettingsPage& page, const CardColumns& card, float result_top,
                   FontStore& fonts) {
  const float scale = card.scale;
  // The block reaches down to the copy button's place above the column bottom, whatever it holds.
  float block_height = std::max(card.column_bottom - px(16, scale) - px(36, scale) - result_top, px(120, scale));
  const std::optional<std::uint64_t> result = row_with_id(page, "tr.result");
  // Null when the row is missing or of another kind; the block's room is still kept, so the copy
  // button stays in place.
  const auto* text = result ? std::get_if<settings_model::row_kind::TextBlock>(&page.rows[*result].kind) : nullptr;
  if (text != nullptr) {
    TextBlockLayout block = layout_text_block(text->lines, text->vertical, card.main_width, scale, fonts);
    // A short text still fills the reserved height, while a longer one grows the block: with 200
    // reserved, a text of 350 moves the copy button and the card's bottom down by 150.
    block.height = std::max(block.height, block_height);
    block_height = block.height;
    layout.row_blocks[*result] = std::move(block);
    // Not the block's bounds but a strip of px(20) around its top edge; the block's height is kept
    // in row_blocks.
    layout.row_rects[*result] = {card.main_x, result_top - px(10, scale), card.main_width, px(20, scale)};
  }
  const float block_bottom = result_top + block_height;

  const std::optional<std::uint64_t> copy = row_with_id(page, "tr.copy");
  if (!copy) return block_bottom;
  const settings_model::PageRow& row = page.rows[*copy];
  const float label = text_width(fonts, row.label, px(11, scale), 0);
  const float width = std::min(std::max(std::ceil(label + 2 * px(8, scale)), px(52, scale)), card.main_width);
  // The space of px(8) and the height of px(28) use up the px(36) set aside in block_height, so
  // these three must change together.
  const Rect button{card.main_x + card.main_width - width, block_bottom + px(8, scale), width, px(28, scale)};
  place_hit_row(layout, *copy, HitKind::ButtonHit, button);
  if (!row.tip.empty()) {
    layout.tip_icons[*copy] = tip_square(button.x, button.y + button.height / 2, scale);
    // Replaces the rect place_hit_row has just set, so that the row also takes in the icon left of
    // the button; it has to come after that call.
    layout.row_rects[*copy] = {card.main_x, button.y, card.main_width, button.height};
  }
  return button.bottom();
}

}  // namespace tavn::settings_layout::translation
