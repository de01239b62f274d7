// SPDX-License-Identifier: Apache-2.0
#pragma once
// A journal of the window-system calls whose order a program's start-up and teardown depend on:
// window creation and destruction, tray icons, clipboard listeners, timers, low-level hooks and the quit. Off
// unless a test turns it on; then each successful call appends one line, e.g.
// "CreateWindowEx TavnTypeStatusBar", "Shell_NotifyIcon NIM_ADD 1", "SetTimer 19266".
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// Turning it on or off empties it.
void set_call_journal(bool on);
std::vector<std::string> call_journal();
// A line of the caller's own, for steps the layer does not see (a thread started, say).
void journal_call(std::string_view line);

}  // namespace tavn
