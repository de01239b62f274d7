// SPDX-License-Identifier: Apache-2.0
#include "window/window_state_setup.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "control/input_tool_job.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/window_focus.h"
#include "settings_file/client_config_offer.h"
#include "settings_file/data_file_paths.h"
#include "settings_file/ui_language.h"
#include "settings_file/settings_transaction.h"
#include "store/settings_store.h"
#include "window/navigation_targets.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"
#include "window/window_state_teardown.h"

namespace tavn::settings_window {
namespace {

struct SourcesSlot {
  std::mutex mutex;
  std::optional<WindowStateSources> replaced;
};

SourcesSlot& sources_slot() {
  static SourcesSlot slot;
  return slot;
}

}  // namespace

WindowStateSources program_state_sources() {
  return WindowStateSources{
      .settings_path = settings_file::settings_json_path(),
      .client_config_path = settings_file::client_config_json_path(),
      .read_apps_theme = read_apps_use_light_theme,
      .make_fonts = [] { return new_font_store(app_fonts_dir()); },
  };
}

WindowStateSources window_state_sources() {
  SourcesSlot& slot = sources_slot();
  const std::lock_guard lock(slot.mutex);
  return slot.replaced ? *slot.replaced : program_state_sources();
}

void replace_window_state_sources(std::optional<WindowStateSources> sources) {
  SourcesSlot& slot = sources_slot();
  const std::lock_guard lock(slot.mutex);
  slot.replaced = std::move(sources);
}

float scale_for_dpi(std::uint32_t dpi) { return static_cast<float>(std::max<std::uint32_t>(dpi, 96)) / 96.0F; }

SettingsWindowState create_window_state(std::uint32_t dpi, std::optional<std::string_view> target,
                                        const WindowStateSources& sources) {
  SettingsWindowState state(sources.make_fonts());
  state.settings_path = sources.settings_path;
  state.data_dir = sources.settings_path.parent_path();
  state.settings = settings_file::read_settings_locked(sources.settings_path);
  set_offline_mode_switch(state.settings.offline_mode);
  // The service's answers and the jobs' messages speak the process's language: the window's own.
  settings_file::set_ui_language(state.settings.ui_language);
  const bool dark = resolve_dark_mode(state.settings.theme, sources.read_apps_theme);
  state.palette = tool_window_palette(resolve_skin_palette(state.settings.skin, dark), state.settings.app_theme);
  state.previous_foreground = settings_control::foreground_target_window(get_foreground_window());
  state.scale = scale_for_dpi(dpi);
  state.option_choices.emplace("ux.opt.tr_dst", 1);
  state.client_config_path = sources.client_config_path;
  reload_page_data(state);
  refresh_page(state);
  if (target) open_settings_target(state, *target);
  return state;
}

namespace {

void clear_slot(std::optional<SettingsWindowState>& slot) {
  if (!slot) return;
  window_state_teardown(*slot);
  slot.reset();
}

}  // namespace

void install_window_state(SettingsWindowState state) {
  StateBorrow cell = window_state_cell().borrow("install_window_state");
  clear_slot(cell.slot());
  cell.slot().emplace(std::move(state));
}

void discard_window_state() {
  StateBorrow cell = window_state_cell().borrow("discard_window_state");
  clear_slot(cell.slot());
}

}  // namespace tavn::settings_window
