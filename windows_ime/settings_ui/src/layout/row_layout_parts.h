// SPDX-License-Identifier: Apache-2.0
#pragma once
// The layouts layout_row chooses between, and what they share: where the row goes and the one
// entry each row gives every per-row list.
#include <cstdint>
#include <optional>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

struct RowFrame {
  std::uint64_t index = 0;
  float y = 0.0F;
  float box_x = 0.0F;  // the content column or the sheet panel
  float box_width = 0.0F;
  float inner_x = 0.0F;  // the card interior
  float inner_width = 0.0F;
  float scale = 1.0F;

  float inner_right() const { return inner_x + inner_width; }
};

struct RowEntries {
  std::optional<Rect> tip_icon{};
  TextLines labels{};
  Rect rect{};
  std::optional<TextBlockLayout> block{};
  TextLines details{};
};

void append_row_entries(PageLayout& layout, RowEntries entries);

// "account.login", "ux.txt.login_phone" and "ux.txt.login_code": one form of stacked fields.
bool is_sign_in_row(const settings_model::PageRow& row);
float layout_sign_in_row(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame,
                         FontStore& fonts);

// The skin, backdrop and app-theme pickers: options shown as tiles.
bool is_tile_picker(const settings_model::PageRow& row);
float layout_tile_picker(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame,
                         FontStore& fonts);

float layout_radio_list(PageLayout& layout, const settings_model::row_kind::RadioList& list, const RowFrame& frame,
                        FontStore& fonts);
// The previews leave their insides to the painter: a rectangle and nothing to hit.
float layout_keyboard_preview(PageLayout& layout, const RowFrame& frame);
float layout_candidate_preview(PageLayout& layout, const RowFrame& frame);
float layout_try_out(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame, FontStore& fonts);

// Texts on the left, the control at the right end or below them.
float layout_general_row(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame,
                         FontStore& fonts);

}  // namespace tavn::settings_layout
