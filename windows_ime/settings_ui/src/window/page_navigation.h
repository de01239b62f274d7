// SPDX-License-Identifier: Apache-2.0
#pragma once
// The routines that rebuild what the window shows from its state: the page list or the open
// sheet's page, and the layout of either.
#include <span>
#include <string_view>
#include <vector>

#include "model/row_value.h"
#include "text_catalog/ui_strings.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The catalog tables of the settings' interface language.
UiTables state_ui_tables(const SettingsWindowState& state);
bool state_is_rtl(const SettingsWindowState& state);

// The id of the page shown; empty without pages.
std::string_view current_page_id(const SettingsWindowState& state);

// Hides a shown tip, rebuilds the pages from the page data and the settings (keeping the current
// page by its id), or with a sheet open its page alone, then relayout.
void refresh_page(SettingsWindowState& state);

// Lays out the current page, or the open sheet, for the client size, scroll offset and scale; the
// scroll offset is kept to 0 .. the content's maximum, and the translation page's own scrolling
// region's clamped offset is stored.
void relayout(SettingsWindowState& state);

// The page scrolled to offset, nothing else changed: the layout is moved without measuring any
// text where that gives what relayout would, else laid out again; the offset is clamped as
// relayout clamps it. The layout must be the one relayout made at the current offset.
void scroll_page_to(SettingsWindowState& state, float offset);

// What each row of the current page shows, the window's own values beside the record's, in row order.
std::vector<settings_model::RowValue> current_row_values(const SettingsWindowState& state);

}  // namespace tavn::settings_window
