// SPDX-License-Identifier: Apache-2.0
#pragma once
// One whole frame of the settings window, or of an open sheet, from the page list, the current
// page's row values and the finished layout. Pure: no state between frames.
#include <cstddef>
#include <memory>
#include <span>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::settings_paint {

// values: one per row of the current page, in row order; a row past their end has no value.
// translation_image: the picture the translate page's preview shows, none for its drop hint.
void paint_settings_window(Pixmap& target, std::span<const settings_model::SettingsPage> pages,
                           std::size_t current_page, std::span<const settings_model::RowValue> values,
                           const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& colours,
                           FontStore& fonts, const std::shared_ptr<const Pixmap>& translation_image = {});

// An open sheet's own picture, of which the window shows only the panel (layout.sheet_rect): the
// panel's background and the sheet's rows and chrome, without the navigation column and header
// around them, which the panel never shows. Pixels outside the panel are left as they are.
void paint_sheet_window(Pixmap& target, std::span<const settings_model::SettingsPage> pages, std::size_t current_page,
                        std::span<const settings_model::RowValue> values, const settings_layout::PageLayout& layout,
                        float scale, const ToolWindowColors& colours, FontStore& fonts);

}  // namespace tavn::settings_paint
