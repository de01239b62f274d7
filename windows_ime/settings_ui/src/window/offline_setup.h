// SPDX-License-Identifier: Apache-2.0
#pragma once
// The offline recognition packages joined to the window: the drain's handlers of
// OfflineStatusLoaded and OfflineEnabled, and the dispatcher's work for the confirmed
// DeleteOfflinePacks. Once, before the window is made.
namespace tavn::settings_window {

void install_offline_jobs();

}  // namespace tavn::settings_window
