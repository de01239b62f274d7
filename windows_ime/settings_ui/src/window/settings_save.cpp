#include "window/settings_save.h"

#include <utility>

#include "gfx/theme_palette.h"
#include "settings_file/settings_transaction.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"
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

void apply_saved_settings(SettingsWindowState& state, Settings settings) {
  state.settings = std::move(settings);
  set_offline_mode_switch(state.settings.offline_mode);
  const bool dark = resolve_dark_mode(state.settings.theme, window_state_sources().read_apps_theme);
  state.palette = tool_window_palette(resolve_skin_palette(state.settings.skin, dark), state.settings.app_theme);
  refresh_page(state);
}

}  // namespace tavn::settings_window
