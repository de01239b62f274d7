#include "window/update_events.h"

#include <variant>

namespace tavn::settings_window {

namespace ev = settings_control::job_event;

EventUse on_update_checked(SettingsWindowState& state, JobEvent&) {
  state.page_data.update_busy = false;
  return EventUse::applied;
}

// The release offer is gone with the install; the update stays busy until a new check reports.
EventUse on_update_applied(SettingsWindowState& state, JobEvent&) {
  state.available_release.reset();
  state.page_data.update_available.reset();
  state.page_data.update_busy = true;
  return EventUse::applied;
}

bool update_asks_to_close(const JobEvent& event) {
  const auto* applied = std::get_if<ev::UpdateApplied>(&event.payload);
  return applied != nullptr && applied->close;
}

}  // namespace tavn::settings_window
