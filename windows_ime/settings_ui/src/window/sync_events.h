// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the drain applies the sync page's results: SyncOverview replaces the kept health, flags and
// devices; PairingCode fills the pairing sheet while it is open and is dropped otherwise.
#include "window/job_drain.h"

namespace tavn::settings_window {

EventUse apply_sync_overview(SettingsWindowState& state, JobEvent& event);
EventUse apply_pairing_code(SettingsWindowState& state, JobEvent& event);

}  // namespace tavn::settings_window
