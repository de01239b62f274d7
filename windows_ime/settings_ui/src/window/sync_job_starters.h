// SPDX-License-Identifier: Apache-2.0
#pragma once
// The starters of the sync page's jobs, on the window thread: each copies the API base from the
// window's settings (or takes the one its action copied), names its job's failure event and starts
// the job. install_sync_jobs puts the page's slot, the drain's SyncOverview and PairingCode
// handling and the confirmed device removal in place.
#include <string>

#include "control/sync_jobs.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The sync page entered with the sync state not loaded (the page-jobs slot), and its refresh row.
void start_sync_page_job(const SettingsWindowState& state);

// The rename sheet's submit: the device it is open for and the name as typed.
void start_rename_device_job(const SettingsWindowState& state, std::string device_id, std::string new_name);

// After the RemoveDevice question was confirmed.
void start_remove_device_job(settings_control::DeviceRemoval removal);

// The pairing sheet's content emptied, then the code asked for.
void start_pairing_code_job(SettingsWindowState& state);

// Once, before the window starts its jobs.
void install_sync_jobs();

}  // namespace tavn::settings_window
