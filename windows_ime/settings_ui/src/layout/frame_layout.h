// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frame around a page: the navigation column, the caption buttons, the page viewport, an
// open sheet's centred panel (the sign-in sheet's own), the scroll extent and the mirroring for
// right-to-left interface languages.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

// The room kept below the last navigation entry, in DIP: the band above the entries gives way
// to it in a short window, and the window is never made shorter than the column with it.
inline constexpr float kNavigationBottomMarginDip = 12.0F;

// current_page may be out of range: navigation only. backdrop: the setting's value, 0 for none.
PageLayout layout_frame(std::span<const settings_model::SettingsPage> pages, std::size_t current_page, float width,
                        float height, float scroll, float scale, FontStore& fonts, std::uint8_t backdrop, bool rtl);

// An open sheet; the page "login" is layout_login_sheet's.
PageLayout layout_sheet(const settings_model::SettingsPage& sheet, float width, float height, float scroll,
                        float scale, FontStore& fonts, bool rtl);
PageLayout layout_login_sheet(const settings_model::SettingsPage& sheet, float width, float height, float scale,
                              FontStore& fonts, bool rtl);

// The last step of the three above: stores rtl and, when set, mirrors what the layout placed.
void mirror_layout(PageLayout& layout, float width, bool rtl, FontStore& fonts);

// max(content_height − body height, 0).
float max_scroll(const PageLayout& layout);

// The window's frame with its scroll offset kept in range: laid out, and laid out once more at
// the maximum when the offset was past it; the offset is updated.
PageLayout layout_frame_clamped(std::span<const settings_model::SettingsPage> pages, std::size_t current_page,
                                float width, float height, float& scroll, float scale, FontStore& fonts,
                                std::uint8_t backdrop, bool rtl);
// The same for a sheet: min(max scroll, max(offset, 0)) after one layout.
PageLayout layout_sheet_clamped(const settings_model::SettingsPage& sheet, float width, float height, float& scroll,
                                float scale, FontStore& fonts, bool rtl);

}  // namespace tavn::settings_layout
