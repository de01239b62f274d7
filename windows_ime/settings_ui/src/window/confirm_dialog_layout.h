// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the confirmation dialog lies in the client area: a card centred over the window, its
// title and body wrapped inside, Cancel and the confirming button at its bottom end (mirrored in a
// right-to-left interface language, Cancel then on the right). Client pixels.
#include <cstdint>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "window/confirm_dialog.h"

namespace tavn::settings_window {

struct ConfirmDialogLayout {
  settings_layout::TextLines title_lines;
  settings_layout::TextLines body_lines;
  // The labels' runs start at their button's left edge; the painter centres them.
  settings_layout::TextLines cancel_lines;
  settings_layout::TextLines confirm_lines;
  settings_layout::Rect dialog;
  settings_layout::Rect cancel_button;
  settings_layout::Rect confirm_button;
};

// The labels' size, R(13 s).
float dialog_label_size(float scale);

ConfirmDialogLayout confirm_dialog_layout(const ConfirmDialog& dialog, float client_width, float client_height,
                                          float scale, FontStore& fonts, bool rtl);

// The button whose rectangle holds the point (left ≤ x < left + width, likewise for y), else none.
std::uint8_t dialog_button_at(const ConfirmDialogLayout& layout, float x, float y);

}  // namespace tavn::settings_window
