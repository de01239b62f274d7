// SPDX-License-Identifier: Apache-2.0
#include "window/offline_pack_jobs.h"

#include <string>
#include <utility>

#include "control/offline_jobs.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {

void start_offline_pack_job(SettingsWindowState& state, ControlAction action, std::string_view done_key) {
  std::string done_text = localized_text(state_ui_tables(state), done_key);
  const std::uint64_t request = ++state.jobs.offline_request;
  start_single_event_job(
      [action = std::move(action), done_text = std::move(done_text), request] {
        return settings_control::offline_action_job(settings_control::job_route(), action, done_text, request);
      },
      [request](std::string text) {
        return JobEvent{std::move(text), settings_control::job_event::OfflineStatusLoaded{request, std::nullopt, true}};
      });
}

}  // namespace tavn::settings_window
