// SPDX-License-Identifier: Apache-2.0
#include "render/click_window_state.h"

#include <utility>

#include "platform/file_stamp.h"
#include "render/render_context.h"
#include "store/settings_store.h"
#include "window/account_reload.h"
#include "window/page_navigation.h"
#include "window/settings_save.h"

namespace tavn::settings_render {

// Keeps a rendered sample's given data and look while window code reloads things from disk. The
// first function reloads the account files but puts the given page data back; the second restores
// look and onboarding flag after a save or a job result.
void note_account_files(settings_window::SettingsWindowState& state) {
  // Without the file the window's empty stamp already matches, and no account mutex is made.
  if (!file_stamp(data_paths_in(state.data_dir).account).present) return;
  settings_model::PageData given = state.page_data;
  settings_window::reload_account(state);
  state.page_data = std::move(given);
}

void keep_look(settings_window::SettingsWindowState& state, const SampleLook& look) {
  Settings kept = with_look_of(state.settings, look.settings);
  kept.onboarding_done = look.settings.onboarding_done;
  // Settings that already match are not applied again, so repeated calls cost little.
  if (kept != state.settings) settings_window::apply_saved_settings(state, std::move(kept));
  if (state.offline_feature == look.offline_feature) return;
  state.offline_feature = look.offline_feature;
  // The page data holds its own copy of the flag, so both are set before the page is refreshed.
  state.page_data.offline_feature_offered = look.offline_feature;
  settings_window::refresh_page(state);
}

}  // namespace tavn::settings_render
