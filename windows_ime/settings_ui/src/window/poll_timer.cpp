// SPDX-License-Identifier: Apache-2.0
#include "window/poll_timer.h"

#include "platform/file_stamp.h"
#include "platform/window_system/window_timers.h"
#include "store/settings_store.h"
#include "window/account_change.h"
#include "window/job_starters.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/recording_actions.h"
#include "window/window_messages.h"

namespace tavn::settings_window {

namespace {

bool offline_status_wanted(const SettingsWindowState& state) {
  const std::string_view page = current_page_id(state);
  return (page == "translate" && state.page_data.translating) || page == "offline_ai";
}

// The stamp is taken as seen only once the sign-in could be read: while another program holds
// the account mutex the next tick looks again.
bool sign_in_changed_on_disk(SettingsWindowState& state) {
  const FileStamp stamp = file_stamp(data_paths_in(state.data_dir).account);
  if (stamp == state.account_file_stamp) return false;
  const std::optional<bool> changed = check_account_change(state);
  if (!changed) return false;
  // The reload of a change has taken the stamp already.
  if (!*changed) state.account_file_stamp = stamp;
  return *changed;
}

// The timer's own status request: marked awaited until its final answer is applied.
void start_status_poll_job(SettingsWindowState& state) {
  start_offline_status_job(state, false);
  state.jobs.offline_refreshing = true;
  state.jobs.offline_refresh_request = state.jobs.offline_request;
}

bool service_side_moving(const OfflineSnapshot& snapshot) {
  return snapshot.busy || (snapshot.download && !snapshot.download->paused);
}

}  // namespace

// A recording (kept only while the translate page shows it) is stopped at its length limit by
// the tick, as the stop button would: without it the speech past the limit would be lost while the
// page still offered to stop.
bool status_poll_needed(const SettingsWindowState& state) {
  return offline_status_wanted(state) || state.recording.has_value();
}

void set_poll_timer(SettingsWindowState& state) {
  const std::optional<WindowHandle> window = published_settings_window();
  if (!window) return;
  const bool wanted = status_poll_needed(state);
  if (wanted && !state.jobs.poll_timer) {
    state.jobs.poll_timer = set_timer(*window, kStatusPollTimer, kStatusPollInterval);
  } else if (!wanted && state.jobs.poll_timer) {
    (void)kill_timer(*window, kStatusPollTimer);
    end_status_poll(state);
  }
}

void end_status_poll(SettingsWindowState& state) { state.jobs.poll_timer = false; }

bool status_poll_step(SettingsWindowState& state) {
  // A sign-in or sign-out elsewhere is taken first; the status asked for then would be its.
  if (sign_in_changed_on_disk(state)) return true;
  if (stop_full_recording(state)) return false;
  if (!offline_status_wanted(state) || state.jobs.offline_refreshing) return false;
  if (const std::optional<OfflineSnapshot>& snapshot = state.page_data.offline_status) {
    if (service_side_moving(*snapshot)) start_status_poll_job(state);
  } else if (state.page_data.translating) {
    start_status_poll_job(state);
  }
  return false;
}

bool on_status_poll_timer(WindowHandle window, SettingsWindowState& state) {
  if (status_poll_needed(state)) return status_poll_step(state);
  (void)kill_timer(window, kStatusPollTimer);
  end_status_poll(state);
  return false;
}

}  // namespace tavn::settings_window
