// SPDX-License-Identifier: Apache-2.0
#include "window/open_sheet_refresh.h"

#include <chrono>
#include <optional>
#include <utility>

#include "model/sheets.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {

void refresh_open_sheet(SettingsWindowState& state) {
  if (!state.active_sheet) return;
  std::optional<settings_model::SettingsPage> sheet = settings_model::build_sheet_model(
      state_ui_tables(state), state.page_data, state.active_sheet->kind, std::chrono::steady_clock::now());
  if (!sheet) return;
  state.page_models = {std::move(*sheet)};
  state.current_page = 0;
  relayout(state);
}

}  // namespace tavn::settings_window
