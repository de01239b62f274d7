// SPDX-License-Identifier: Apache-2.0
#pragma once
// The EnableClipboardSync work: clipboard sync switched on after the user agreed to it. The
// window did not apply the switch before asking, so a refusal leaves it off.
#include "window/window_state.h"

namespace tavn::settings_window {

// When some page holds the "sync_clipboard" row enabled, the switch is set on a copy of the
// settings and saved when that changed it; a failed save becomes the toast, nothing else does.
void enable_clipboard_sync(SettingsWindowState& state);

void register_clipboard_sync_enable_work();

}  // namespace tavn::settings_window
