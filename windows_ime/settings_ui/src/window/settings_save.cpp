// SPDX-License-Identifier: Apache-2.0
#include "window/settings_save.h"

#include <utility>

#include "gfx/theme_palette.h"
#include "settings_file/settings_transaction.h"
#include "settings_file/ui_language.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {

std::optional<std::string> save_settings(SettingsWindowState& state, Settings changed) {
  normalize_settings(changed);
  auto written = settings_file::save_settings_transaction(state.settings_path, state.settings, changed);
  if (!written) {
    return localized_text(state_ui_tables(state), "msg.settings_save_failed") + "\xEF\xBC\x9A" + written.error();
  }
  apply_saved_settings(state, std::move(written->settings));
  return std::nullopt;
}

bool settings_change_needs_reload(const Settings& before, const Settings& after) {
  return before.ui_language != after.ui_language || before.offline_mode != after.offline_mode ||
         before.phrase_recent_first != after.phrase_recent_first || before.win_english_apps != after.win_english_apps ||
         before.shortcuts != after.shortcuts || before.bo_layout != after.bo_layout ||
         before.key_sound != after.key_sound || before.onboarding_done != after.onboarding_done;
}

void apply_saved_settings(SettingsWindowState& state, Settings settings) {
  const bool reload = settings_change_needs_reload(state.settings, settings);
  const bool new_language = state.settings.ui_language != settings.ui_language;
  state.settings = std::move(settings);
  settings_file::set_ui_language(state.settings.ui_language);
  set_offline_mode_switch(state.settings.offline_mode);
  const bool dark = resolve_dark_mode(state.settings.theme, window_state_sources().read_apps_theme);
  state.palette = tool_window_palette(resolve_skin_palette(state.settings.skin, dark), state.settings.app_theme);
  if (new_language) {
    // The fields hold hints and texts of the language before; they are made again in the new one.
    retire_text_fields(state);
    state.pending_actions.emplace_back(pending::RefreshWindowTitle{});
  }
  if (reload) {
    reload_page_data(state);
    refresh_page(state);
  } else {
    relayout(state);
  }
}

}  // namespace tavn::settings_window
