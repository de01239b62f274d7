// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs that act on the offline recognition packages: each gesture becomes one control action
// to the service, whose reply comes back as OfflineStatusLoaded under its own request number.
#include <string_view>

#include "ipc/messages.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Translates done_key in the interface language of the window's settings, takes the next offline
// request number and starts the job that sends action; the reply arrives later.
void start_offline_pack_job(SettingsWindowState& state, ControlAction action, std::string_view done_key);

}  // namespace tavn::settings_window
