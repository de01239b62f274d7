// SPDX-License-Identifier: Apache-2.0
#include "window/clipboard_sync_enable.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "shell/row_values.h"
#include "window/action_dispatch.h"
#include "window/settings_save.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

constexpr std::string_view kSyncClipboardRow = "sync_clipboard";

bool sync_row_enabled(const settings_model::PageModel& pages) {
  return std::ranges::any_of(pages, [](const settings_model::SettingsPage& page) {
    return std::ranges::any_of(page.rows, [](const settings_model::PageRow& row) {
      return row.id == kSyncClipboardRow && row.enabled;
    });
  });
}

}  // namespace

void enable_clipboard_sync(SettingsWindowState& state) {
  if (!sync_row_enabled(state.page_models)) return;
  Settings changed = state.settings;
  if (!settings_shell::apply_settings_row(changed, kSyncClipboardRow, settings_model::RowValue::toggle(true))) return;
  if (std::optional<std::string> error = save_settings(state, std::move(changed))) state.toast_text = std::move(*error);
}

void register_clipboard_sync_enable_work() {
  register_action_work<pending::EnableClipboardSync>([](const PendingAction&, const ActionStep&) {
    std::optional<StateBorrow> state = window_state_cell().try_borrow();
    if (state && *state) enable_clipboard_sync(*state->get());
    return std::optional<ToastResult>{};
  });
}

}  // namespace tavn::settings_window
