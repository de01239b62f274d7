// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs that load what the page shown needs when it is entered: the account's profile, the
// sync overview and backup list, and the data the service holds for the word packs, translate and
// offline_ai pages. The offline status job is started here; the other jobs' starters come with
// their features and fill their slots in page_job_starters() (an empty slot starts nothing).
#include <functional>

#include "window/window_state.h"

namespace tavn::settings_window {

struct PageJobStarters {
  // start_profile_job: the account page's profile.
  std::function<void(SettingsWindowState&)> profile;
  // The word-pack list of the chosen language, looked up again unless offline mode is on.
  std::function<void(SettingsWindowState&, bool refresh)> wordpack_list;
  // translate_recent.json read again: load_translate_recents unless a test replaces it.
  std::function<void(SettingsWindowState&)> translate_recents;
  std::function<void(SettingsWindowState&)> sync_overview;
  std::function<void(SettingsWindowState&)> backup_list;
};

// The window thread's slots.
PageJobStarters& page_job_starters();

// account: the profile; then refresh_service_data; sync (account.bin readable, offline mode off):
// the overview while the sync state is not loaded, and the backup list while signed in without
// one kept.
void start_page_jobs(SettingsWindowState& state);

// wordpacks: the list; translate: the recents read again, the page rebuilt, the offline status;
// offline_ai: the offline status, looked up again unless offline mode is on.
void refresh_service_data(SettingsWindowState& state);

}  // namespace tavn::settings_window
