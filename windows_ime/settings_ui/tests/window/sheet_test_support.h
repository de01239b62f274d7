#pragma once
// What opening a sheet does to the state: the page beneath kept in the sheet's record, the
// sheet's own page current at its top, and no message.
#include <chrono>
#include <utility>

#include "model/sheets.h"
#include "window/page_navigation.h"
#include "window/window_state.h"

namespace tavn::settings_window::testing {

inline void open_sheet_over_page(SettingsWindowState& s, settings_model::SheetKind kind) {
  OpenSheet sheet;
  sheet.kind = kind;
  sheet.saved_values = current_row_values(s);
  sheet.saved_page = s.current_page;
  sheet.saved_scroll = s.scroll_offset;
  sheet.saved_focus = s.focused_item_id;
  sheet.saved_pages = std::move(s.page_models);
  s.page_models = {
      settings_model::build_sheet_model(state_ui_tables(s), s.page_data, kind, std::chrono::steady_clock::now())
          .value()};
  s.current_page = 0;
  s.scroll_offset = 0.0F;
  s.toast_text.clear();
  s.active_sheet = std::move(sheet);
  relayout(s);
}

}  // namespace tavn::settings_window::testing
