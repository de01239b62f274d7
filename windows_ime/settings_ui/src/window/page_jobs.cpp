// SPDX-License-Identifier: Apache-2.0
#include "window/page_jobs.h"

#include "window/job_starters.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

template <class Slot, class... Args>
void start_if_set(const Slot& slot, Args&&... args) {
  if (slot) slot(std::forward<Args>(args)...);
}

}  // namespace

PageJobStarters& page_job_starters() {
  // translate_recent.json is read on the window thread; the other slots wait for their features.
  static PageJobStarters starters = [] {
    PageJobStarters made;
    made.translate_recents = load_translate_recents;
    return made;
  }();
  return starters;
}

void start_page_jobs(SettingsWindowState& state) {
  const PageJobStarters& starters = page_job_starters();
  // The page may change under the starters (a rebuild): what is shown now decides.
  const std::string_view page = current_page_id(state);
  if (page == "account") start_if_set(starters.profile, state);
  refresh_service_data(state);
  if (page != "sync" || state.page_data.signin_read_failed || state.settings.offline_mode) return;
  if (!state.page_data.sync_devices_available.has_value()) start_if_set(starters.sync_overview, state);
  if (state.page_data.account.has_value() && !state.page_data.backups.has_value()) {
    start_if_set(starters.backup_list, state);
  }
}

void refresh_service_data(SettingsWindowState& state) {
  const PageJobStarters& starters = page_job_starters();
  const std::string_view page = current_page_id(state);
  if (page == "wordpacks") {
    start_if_set(starters.wordpack_list, state, !state.settings.offline_mode);
  } else if (page == "translate") {
    start_if_set(starters.translate_recents, state);
    refresh_page(state);
    start_offline_status_job(state, false);
  } else if (page == "offline_ai") {
    start_offline_status_job(state, !state.settings.offline_mode);
  }
}

}  // namespace tavn::settings_window
