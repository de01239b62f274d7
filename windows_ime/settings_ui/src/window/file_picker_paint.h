// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open file picker over a painted frame: the frame dimmed, the card with the title, the path
// field with its text, the entries in view (folders with a folder mark, the selected one tinted,
// the toggled ones of a multiple choice checked), and the buttons Up, Cancel and Open or Save.
// The caption buttons are drawn again over the dim so that the window can still be moved and
// closed. The window's frames and the page-rendering command both draw it here.
#include <cstdint>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "text_catalog/ui_strings.h"
#include "window/file_picker_model.h"

namespace tavn::settings_window {

void paint_file_picker(Pixmap& frame, const FilePicker& picker, const UiTables& tables,
                       const settings_layout::PageLayout& page_layout, std::uint32_t caption_state, float scale,
                       const ToolWindowColors& colours, FontStore& fonts);

}  // namespace tavn::settings_window
