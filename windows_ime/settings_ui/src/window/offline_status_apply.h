// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the window takes in what the service says about the offline recognition packages: a status
// result applied unless a newer request's was applied first, and offline recognition switched on
// for a waiting screen capture, which goes on only while the page still wants it.
#include <cstdint>
#include <optional>

#include "ipc/messages.h"
#include "window/job_drain.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Reads settings.json again; a changed sign-in (account_changed_check) reloads the page data and
// the result is not applied. A final result of the marked refresh ends the refreshing mark first,
// whatever follows. Applied when request is not below the last applied one: status, when given,
// replaces the cached record, the client configuration's offer is read again and the service's
// own status may be asked for (maybe_start_service_status_poll).
bool apply_offline_status(SettingsWindowState& state, std::uint64_t request, bool final,
                          std::optional<OfflineSnapshot> status);

// The drain's handlers of OfflineStatusLoaded and OfflineEnabled. An OfflineEnabled for another API
// base or login is dropped; otherwise the capture's wait ends and its old text goes first.
EventUse on_offline_status_loaded(SettingsWindowState& state, JobEvent& event);
EventUse on_offline_enabled(SettingsWindowState& state, JobEvent& event);

}  // namespace tavn::settings_window
