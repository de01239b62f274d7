// SPDX-License-Identifier: Apache-2.0
#include "window/update_events.h"

#include <variant>

#include "window/page_data_reload.h"

namespace tavn::settings_window {

namespace ev = settings_control::job_event;

// A check rewrote version-check.json: its answer is offered at once, but only when it was made
// against the API base the window uses now.
EventUse on_update_checked(SettingsWindowState& state, JobEvent& event) {
  state.page_data.update_busy = false;
  const auto& checked = std::get<ev::UpdateChecked>(event.payload);
  if (checked.api_base == state.settings.api_base_url) reload_release_offer(state);
  return EventUse::applied;
}

// The release offer is gone with the install; the update stays busy until a new check reports.
EventUse on_update_applied(SettingsWindowState& state, JobEvent&) {
  state.available_release.reset();
  state.available_release_api.clear();
  state.page_data.update_available.reset();
  state.page_data.update_busy = true;
  return EventUse::applied;
}

bool update_asks_to_close(const JobEvent& event) {
  const auto* applied = std::get_if<ev::UpdateApplied>(&event.payload);
  return applied != nullptr && applied->close;
}

}  // namespace tavn::settings_window
