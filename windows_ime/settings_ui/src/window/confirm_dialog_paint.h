// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open confirmation dialog over a painted frame: the frame dimmed, the card with its soft
// shadow, title and body, the two buttons with the focused one ringed (the confirming button of a
// dangerous question in red), and the caption buttons again over the dimmed frame so that the
// window can still be moved, minimised and closed. The window's frames and the page-rendering
// command both draw it here.
#include <cstdint>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "window/confirm_dialog.h"

namespace tavn::settings_window {

// The red of a dangerous question's confirming button and of its focus ring.
inline constexpr Color kDangerRed{196.0F / 255.0F, 43.0F / 255.0F, 28.0F / 255.0F, 1.0F};

// The confirming button's fill: its base (red for a dangerous question, else the accent) darkened
// to 0.78 while hovered and pressed and to 0.88 while hovered alone; the base when darkening
// leaves a channel that is not a number or above 1.
Color confirm_button_fill(const ConfirmDialog& dialog, const ToolWindowColors& colours);

// The frame darkened under a dialog, and a dialog's card with its soft shadow; the file picker's
// too.
void dim_under_dialog(Pixmap& frame, bool dark);
void paint_dialog_card(Pixmap& frame, const settings_layout::Rect& card, float scale, const ToolWindowColors& colours);

// page_layout gives the caption buttons and the text direction; caption_state is the word of
// caption_state_word.
void paint_confirm_dialog(Pixmap& frame, const ConfirmDialog& dialog, const settings_layout::PageLayout& page_layout,
                          std::uint32_t caption_state, float scale, const ToolWindowColors& colours, FontStore& fonts);

}  // namespace tavn::settings_window
