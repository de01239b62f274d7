// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_layout.h"

#include <algorithm>
#include <cmath>

#include "layout/dip.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

bool holds(const Rect& r, float x, float y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

}  // namespace

FilePickerLayout file_picker_layout(float client_width, float client_height, float scale) {
  FilePickerLayout layout;
  const float margin = px(24, scale);
  const float pad = px(20, scale);
  const float width = std::fmax(std::fmin(client_width - 2.0F * margin, px(560, scale)), px(240, scale));
  const float height = std::fmax(std::fmin(client_height - 2.0F * margin, px(460, scale)), px(220, scale));
  layout.card = {std::round((client_width - width) / 2.0F), std::round((client_height - height) / 2.0F), width, height};
  const Rect& card = layout.card;
  const float inner = card.width - 2.0F * pad;

  layout.title_size = px(15, scale);
  layout.title_x = card.x + pad;
  layout.title_baseline = card.y + pad + px(15, scale);
  layout.path_field = {card.x + pad, card.y + pad + px(28, scale), inner, px(30, scale)};

  const float button_height = px(32, scale);
  const float button_width = px(96, scale);
  const float gap = px(8, scale);
  const float buttons_top = card.bottom() - pad - button_height;
  layout.up_button = {card.x + pad, buttons_top, button_width, button_height};
  layout.accept_button = {card.right() - pad - button_width, buttons_top, button_width, button_height};
  layout.cancel_button = {layout.accept_button.x - gap - button_width, buttons_top, button_width, button_height};
  layout.label_size = px(13, scale);

  const float list_top = layout.path_field.bottom() + px(12, scale);
  layout.list = {card.x + pad, list_top, inner, std::fmax(buttons_top - px(12, scale) - list_top, 0.0F)};
  layout.row_height = px(28, scale);
  layout.visible_rows = layout.row_height > 0.0F ? static_cast<std::size_t>(layout.list.height / layout.row_height) : 0;
  return layout;
}

Rect picker_row_rect(const FilePickerLayout& layout, std::size_t row, float scale) {
  const Rect& list = layout.list;
  return {list.x + px(2, scale), list.y + static_cast<float>(row) * layout.row_height, list.width - px(4, scale),
          layout.row_height};
}

std::optional<std::size_t> picker_entry_at(const FilePickerLayout& layout, const FilePicker& picker, float x, float y) {
  if (!holds(layout.list, x, y) || layout.row_height <= 0.0F) return std::nullopt;
  const auto row = static_cast<std::size_t>((y - layout.list.y) / layout.row_height);
  if (row >= layout.visible_rows) return std::nullopt;
  const std::size_t index = picker.first_shown + row;
  if (index >= picker.entries.size()) return std::nullopt;
  return index;
}

PickerButton picker_button_at(const FilePickerLayout& layout, float x, float y) {
  if (holds(layout.up_button, x, y)) return PickerButton::up;
  if (holds(layout.cancel_button, x, y)) return PickerButton::cancel;
  if (holds(layout.accept_button, x, y)) return PickerButton::accept;
  return PickerButton::none;
}

void keep_selection_in_view(FilePicker& picker, std::size_t visible_rows) {
  if (!picker.selected || visible_rows == 0) return;
  const std::size_t selected = *picker.selected;
  if (selected < picker.first_shown) picker.first_shown = selected;
  if (selected >= picker.first_shown + visible_rows) picker.first_shown = selected + 1 - visible_rows;
}

}  // namespace tavn::settings_window
