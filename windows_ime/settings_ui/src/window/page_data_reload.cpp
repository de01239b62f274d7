// SPDX-License-Identifier: Apache-2.0
#include "window/page_data_reload.h"

#include <chrono>
#include <string>
#include <utility>

#include "data_files/wall_clock.h"
#include "net_records/clipboard_history.h"
#include "settings_file/client_config_offer.h"
#include "settings_file/release_offer.h"
#include "shortcut/shortcut.h"
#include "store/settings_store.h"
#include "store/translation_recents_file.h"
#include "window/account_reload.h"
#include "window/builtin_english_apps.h"
#include "window/page_navigation.h"
#include "window/phrase_rows.h"

namespace tavn::settings_window {
namespace {

void reload_clipboard(SettingsWindowState& state) {
  const ClipboardHistory history =
      read_clipboard_history(data_paths_in(state.data_dir).clipboard, clip_capacity(state.settings.clipboard_limit),
                             unix_seconds(std::chrono::system_clock::now()));
  std::vector<settings_model::ClipboardItem>& rows = state.page_data.clipboard_entries;
  rows.clear();
  rows.reserve(history.items.size());
  for (const ClipItem& item : history.items) {
    rows.push_back(settings_model::ClipboardItem{
        .text = item.text, .pinned = item.pinned, .src = item.src.value_or(std::string()), .at = item.at});
  }
}

void mirror_settings(SettingsWindowState& state) {
  settings_model::PageData& data = state.page_data;
  const Settings& settings = state.settings;
  data.english_apps = settings.win_english_apps;
  data.builtin_english_apps = builtin_english_apps();
  data.offline_mode = settings.offline_mode;
  data.bo_layout = settings.bo_layout;
  data.key_sound = settings.key_sound;
  data.show_welcome = !settings.onboarding_done;
  data.voice_shortcut_text = shortcut_text(settings.shortcuts.voice);
}

}  // namespace

void reload_release_offer(SettingsWindowState& state) {
  state.available_release.reset();
  state.available_release_api.clear();
  if (const auto check = settings_file::update_check_with_cache(state.data_dir, state.settings.api_base_url)) {
    state.available_release = settings_file::cached_release_if_newer(*check);
    if (state.available_release) state.available_release_api = check->api;
  }
  state.page_data.update_available.reset();
  if (state.available_release) {
    state.page_data.update_available = settings_model::UpdateOffer{.version_name = state.available_release->version_name};
  }
}

void reload_page_data(SettingsWindowState& state) {
  // A new load may ask the service for its status once more.
  state.jobs.service_status_running = false;
  reload_release_offer(state);
  reload_account(state);
  reload_phrases(state);
  reload_clipboard(state);
  mirror_settings(state);
  if (!state.page_data.wordpack_state) state.page_data.hotwords_line.clear();
  reload_offline_offer(state);
  load_translate_recents(state);
  state.pending_actions.emplace_back(pending::ListMicrophones{});
}

// While its status has not come, the open offline page stays offered, so it does not vanish
// under the user.
void reload_offline_offer(SettingsWindowState& state) {
  bool offered = settings_file::load_client_config(state.client_config_path, state.settings.api_base_url);
  if (!offered && !state.page_data.offline_status && current_page_id(state) == "offline_ai") offered = true;
  state.offline_feature = offered;
  state.page_data.offline_feature_offered = offered;
}

void load_translate_recents(SettingsWindowState& state) {
  auto recents = translate_recents_load(state.data_dir / kRecentsFileName);
  if (!recents) {
    state.toast_text = std::move(recents.error());
    return;
  }
  state.page_data.translate_recents = std::move(*recents);
}

}  // namespace tavn::settings_window
