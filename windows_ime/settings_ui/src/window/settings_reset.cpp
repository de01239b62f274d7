// SPDX-License-Identifier: Apache-2.0
#include "window/settings_reset.h"

#include "platform/window_system/window_types.h"
#include "settings_file/settings_transaction.h"
#include "shell/window_title.h"
#include "window/page_navigation.h"
#include "window/settings_save.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

ToastResult reset_settings_to_defaults(const std::filesystem::path& settings_path) {
  Settings defaults = settings_file::default_settings();
  normalize_settings(defaults);
  const Settings current = settings_file::read_settings_locked(settings_path);
  const auto written = settings_file::save_settings_transaction(settings_path, current, defaults);
  if (!written) return {true, written.error()};
  return {false, localized_text(current_ui_string_tables(), "msg.reset_done")};
}

std::optional<ToastResult> reset_defaults_work(WindowHandle window, const std::filesystem::path& settings_path) {
  const ToastResult result = reset_settings_to_defaults(settings_path);
  if (!result.error) {
    if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
      apply_saved_settings(*state->get(), settings_file::read_settings_locked(settings_path));
    }
  }
  // Whatever became of the reset, the title is told again in the language now in force.
  const std::string title = settings_shell::settings_window_title();
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
  return result;
}

}  // namespace tavn::settings_window
