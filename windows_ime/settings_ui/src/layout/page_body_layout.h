// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page part of a frame: the title, the sync page's banner, the cards and every row, and the
// page's scroll extent.
#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

// body_rect (and sheet_rect for a sheet) are already set; content_height is set here and
// body_rect may move.
void layout_page_content(PageLayout& layout, const settings_model::SettingsPage& page, float scroll, float scale,
                         FontStore& fonts);

}  // namespace tavn::settings_layout
