#include "window/poll_timer.h"

#include "platform/window_system/window_timers.h"
#include "window/job_starters.h"
#include "window/offline_status_apply.h"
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

}  // namespace

bool status_poll_wanted(const SettingsWindowState& state) {
  return offline_status_wanted(state) || state.recording.has_value();
}

void set_poll_timer(SettingsWindowState& state) {
  const std::optional<WindowHandle> window = published_settings_window();
  if (!window) return;
  const bool wanted = status_poll_wanted(state);
  if (wanted && !state.jobs.poll_timer) {
    state.jobs.poll_timer = set_timer(*window, kStatusPollTimer, kStatusPollInterval);
  } else if (!wanted && state.jobs.poll_timer) {
    (void)kill_timer(*window, kStatusPollTimer);
    state.jobs.poll_timer = false;
  }
}

void on_status_poll(SettingsWindowState& state) {
  // A sign-in or sign-out elsewhere is taken first; the status asked for then would be its.
  if (watch_account_file(state)) return;
  if (stop_full_recording(state)) return;
  if (offline_status_wanted(state)) start_offline_status_job(state, false);
}

}  // namespace tavn::settings_window
