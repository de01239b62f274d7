// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text fields' window calls, made while the window state is let go (each may send messages
// the window procedure answers with the state), and the lookups they share with the entries'
// bookkeeping and the fields' own procedure.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layout/page_layout.h"
#include "model/page_model.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"
#include "window/text_fields.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The row of the current page, or null.
const settings_model::PageRow* current_page_row(const SettingsWindowState& state, std::uint64_t row);
// The row's text-field item in the layout, or null.
const settings_layout::HitItem* field_item_of_row(const settings_layout::PageLayout& layout, std::uint64_t row);
// A row of the multi-line text kind gets a multi-line field.
bool is_multiline_row(const settings_model::PageRow& row);
// EM_LIMITTEXT of the row's field.
std::size_t text_field_limit(std::string_view row_id);

// What a new field's window is made with.
struct FieldCreation {
  std::uint64_t key = 0;
  std::uint64_t row = 0;
  FieldBox box;
  bool multiline = false;
  bool right_to_left = false;
};
// CreateWindowExW of the EDIT under the main window; none when it failed.
std::optional<WindowHandle> make_field_window(WindowHandle main_window, const FieldCreation& creation);

// What a made field is given before it is shown: its procedure, font, limit and first text.
struct FieldFilling {
  WindowHandle window;
  FontHandle font;
  std::size_t limit = 0;
  std::optional<std::string> text;
};
void fill_field_window(const FieldFilling& filling);

// Where a field goes this time; box none when its row or item is gone (the field is left as it is).
struct FieldPlacement {
  WindowHandle window;
  FontHandle font;
  std::optional<FieldBox> box;
  bool shown = false;
  std::optional<FieldClip> clip;
};
// Font, visibility, position and region; the region only when it differs from the one it has.
void place_field_window(const FieldPlacement& placement);

// WM_GETTEXTLENGTH and WM_GETTEXT of the field.
std::string field_window_text(WindowHandle field);

}  // namespace tavn::settings_window
