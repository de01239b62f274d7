#pragma once
// The rows whose body is drawn specially: the sync banner, the account and offline avatars, the
// version logo, the file drop zone, notices, tags, progress, key rows, long-text blocks, the
// candidate-window preview and the button inside a text field.
#include <cstddef>
#include <span>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::settings_paint {

using settings_layout::Rect;

// Three devices with chevrons from the monitor to the other two, centred in the banner.
void paint_sync_banner(Pixmap& target, const Rect& banner, float scale, const ToolWindowColors& palette);

// The rows painted by id: "account.summary", "offline.status", "about.version" and the drop zone
// "offline.tools". False for any other row.
bool paint_special_row(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                       const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette);

// The bodies of KeyCaps, ToggleKeys, Notice, TagList and Progress rows and the text block of any
// row that has one; value is the row's, or null.
void paint_row_kind_body(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                         const settings_model::RowValue* value, const settings_layout::PageLayout& layout, float scale,
                         const ToolWindowColors& palette);

// The candidate preview row: its gradient panel and a miniature candidate window with the
// settings of the page's sibling rows.
void paint_candidate_preview_row(Pixmap& target, FontStore& fonts, std::span<const settings_model::PageRow> rows,
                                 std::span<const settings_model::RowValue> values, std::size_t row_index,
                                 const settings_layout::PageLayout& layout, float scale,
                                 const ToolWindowColors& palette);

// The button inside a text field's row, over the item at `button`.
void paint_field_button(Pixmap& target, const settings_model::PageRow& row, std::size_t row_index, const Rect& button,
                        const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette,
                        FontStore& fonts);

}  // namespace tavn::settings_paint
