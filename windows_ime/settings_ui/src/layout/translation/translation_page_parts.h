// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pieces of the translate page's layout, top to bottom: the card's columns, finding its rows,
// the mode switch with the language row, the mode's toolbar, the input with its action bar, the
// result with its copy button, and the recents column. Each piece writes into the per-row entries
// that layout_translation_page has already made, one per row, so a row the model lacks leaves its
// entries empty and the pieces around it still get a place.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/font_store.h"
#include "layout/page_body_parts.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_action.h"

namespace tavn::settings_layout::translation {

// The card's columns in pixels: the main column at the left, the recents column at the right.
struct CardColumns {
  float scale = 1.0F;
  float top = 0.0F;  // the card's top, below the page title
  ContentColumn column;
  float inner_x = 0.0F;
  float inner_width = 0.0F;
  float recents_x = 0.0F;
  float recents_width = 0.0F;
  float main_x = 0.0F;
  float main_width = 0.0F;
  float selector_width = 0.0F;
  float column_bottom = 0.0F;  // where the main column's fixed part ends
};
CardColumns card_columns(ContentColumn column, float top, float scale);

std::optional<std::uint64_t> row_with_id(const settings_model::SettingsPage& page, std::string_view id);
// The first Button row whose action is of that kind.
std::optional<std::uint64_t> button_with_action(const settings_model::SettingsPage& page,
                                                settings_model::RowActionKind kind);

// One hit item (sub 0) that is also the row's rect.
void place_hit_row(PageLayout& layout, std::uint64_t row, HitKind kind, const Rect& rect);

// The mode switch and the language row; answers the main area's top.
float place_mode_and_languages(PageLayout& layout, const settings_model::SettingsPage& page, const CardColumns& card,
                               FontStore& fonts);

// The buttons of the current mode from main_top; answers the input's top.
float place_toolbar(PageLayout& layout, const settings_model::SettingsPage& page, const CardColumns& card,
                    float main_top, FontStore& fonts);

// The image preview, the text area and its action bar; answers the result's top.
float place_input(PageLayout& layout, const settings_model::SettingsPage& page, const CardColumns& card,
                  float input_top, FontStore& fonts);

// The result block and the copy button; answers the bottom of the lower of the two.
float place_result(PageLayout& layout, const settings_model::SettingsPage& page, const CardColumns& card,
                   float result_top, FontStore& fonts);

// The recents column beside the main area from main_top to the card's bottom, and inner_scroll.
void place_recents(PageLayout& layout, const settings_model::SettingsPage& page, const CardColumns& card,
                   float main_top, float card_bottom, FontStore& fonts);

}  // namespace tavn::settings_layout::translation
