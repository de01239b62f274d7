// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's process set-up, as the service's: the data root's folders, the shared
// log file, the crash-record writer tavn-runtime-log with the panic hook, and the TLS provider.
namespace tavn::settings_shell {

inline constexpr const char* kSettingsProcessName = "settings";

// Once, at the start of every road but the page rendering.
void set_up_settings_process();

}  // namespace tavn::settings_shell
