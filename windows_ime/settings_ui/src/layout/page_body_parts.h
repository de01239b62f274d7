// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pieces of the page body that stand outside the row layout: the content column, the rows
// that only take a rectangle of their own, the title-line and sheet-close buttons, the about
// header, headings, button bars and tab strips. Shared by the page body and the sign-in sheet.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_layout {

// The column cards span inside the page viewport.
struct ContentColumn {
  float x = 0.0F;
  float width = 0.0F;
};
ContentColumn content_column(const Rect& body, float scale);

// The baseline that puts the text's ink (its fallback without fonts) centred at centre_y.
float ink_centred_baseline(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float centre_y);

// The per-row entries of a row laid out here rather than by layout_row: outside any card, no
// captions, no text block.
void append_own_row(PageLayout& layout, const Rect& rect, std::optional<Rect> tip_icon = std::nullopt,
                    TextLines labels = {});

// "offline.status.ready" beside the page title when its button fits to the right of the measured
// title with a gap; answers whether it was placed there.
bool place_on_title_line(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row,
                         std::string_view page_title, float title_top, ContentColumn column, float scale,
                         FontStore& fonts);

// The open sheet's close button at the panel's top right; y does not move.
void place_sheet_close(PageLayout& layout, std::uint64_t row_index, const Rect& sheet, float scale);

// Each answers the y below the row and the gap after it.
float layout_about_header(PageLayout& layout, const settings_model::PageRow& row, float y, ContentColumn column,
                          float scale, FontStore& fonts);
float layout_heading(PageLayout& layout, const settings_model::PageRow& row, float y, ContentColumn column, float scale,
                     FontStore& fonts);
float layout_button_bar(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row, float y,
                        ContentColumn column, float scale, FontStore& fonts);
float layout_tabs(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row, float y,
                  ContentColumn column, float scale, FontStore& fonts);

}  // namespace tavn::settings_layout
