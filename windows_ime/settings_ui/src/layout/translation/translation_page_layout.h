// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translate page in one card: the mode switch, the language row, the mode's toolbar, the input
// with its action bar, the result block with its copy button, and the recents column whose list
// scrolls by itself. Pure; lengths in pixels.
#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

// Replaces the general row loop for the page with id "translate": fills every per-row entry and the
// page's items, one card in group_rects, inner_scroll and content_height. top: the y below the page
// title; body_rect is already set.
void layout_translation_page(PageLayout& layout, const settings_model::SettingsPage& page, float scroll, float scale,
                             FontStore& fonts, float top);

// Moves the recents list to wanted clamped to 0..scroll_range, shifting only the scrolling rows'
// rects, label baselines and whole-row items; nothing is laid out again. Without inner_scroll it
// does nothing.
void clamp_translation_scroll(PageLayout& layout, float wanted);

}  // namespace tavn::settings_layout
