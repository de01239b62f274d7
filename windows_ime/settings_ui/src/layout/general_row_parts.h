// SPDX-License-Identifier: Apache-2.0
#pragma once
// The general row layout's pieces: what a row's kind and id decide before anything is measured,
// the size of the control on the row's line, and the placement of the control's hit items.
#include <cstddef>
#include <optional>
#include <vector>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "layout/row_layout_parts.h"
#include "layout/row_layouts.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

struct RowTraits {
  settings_model::RowKindId kind{};
  bool wide_button = false;  // an emphasised button as wide as a field, with no texts beside it
  bool summary = false;      // a status card's headline row
  float tip_space = 0.0F;    // kept free after the label for the tip icon
  float lead = 0.0F;         // before the texts: grip, icon or indent
  float field_width = 0.0F;
};

RowTraits row_traits(const settings_model::PageRow& row, float inner_width, float scale);

// width 0: nothing on the row's line; below: the elements go on lines under the texts.
struct RowControl {
  float width = 0.0F;
  float height = 0.0F;
  bool below = false;
  std::vector<ItemSize> elements{};  // chips, pack elements, buttons (then a buttons row's switch)
  std::size_t button_count = 0;      // a buttons row: the elements before its switch
  float button_width = 0.0F;         // a button row's button, a field's side button
  float button_height = 0.0F;        // a field's side button
  TextLines captions{};              // relative to their block's top left until placed
};

RowControl measure_row_control(FontStore& fonts, const settings_model::PageRow& row, const RowTraits& traits,
                               float inner_width, float scale);

struct PlacedRow {
  float height = 0.0F;    // of the row's own line
  float centre_y = 0.0F;  // of that line
  Rect control_box;       // right-aligned in the card
};

struct ControlResult {
  float bottom = 0.0F;  // the y below the row
  std::optional<TextBlockLayout> block{};
};

// texts: the row's laid-out texts, for the label areas of key rows.
ControlResult place_row_control(PageLayout& layout, FontStore& fonts, const settings_model::PageRow& row,
                                const RowTraits& traits, const RowControl& control, const RowFrame& frame,
                                const PlacedRow& placed, const TextLines& texts);

}  // namespace tavn::settings_layout
