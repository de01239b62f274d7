// SPDX-License-Identifier: Apache-2.0
#pragma once
// Timer 2 of the settings window: it runs while the translate page waits for a translation or
// records, and while the offline_ai page is shown. Each tick first looks for a changed sign-in in
// account.bin, then stops a recording that reached its limit, and asks the service for the
// offline status again while something on the service's side is still moving.
#include "platform/window_system/window_types.h"
#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kStatusPollInterval = 1000;  // ms

// Whether the page shown wants timer 2: offline_ai, translate while a translation runs, or a
// recording kept.
bool status_poll_needed(const SettingsWindowState& state);

// Starts or stops timer 2 for the page shown; never a second one. Without a settings window it
// does nothing.
void set_poll_timer(SettingsWindowState& state);

// Timer 2 is gone: its running flag is cleared so that the next set_poll_timer makes it again.
void end_status_poll(SettingsWindowState& state);

// One tick while needed. A changed account.bin stamp is remembered and the sign-in checked; a
// change ends the tick. Then a full recording is stopped. Then, unless a status request of the
// timer is awaited, one is asked for: with a record held, when it is busy or has a download that
// is not paused; without one, while a translation runs.
// True when a changed sign-in rebuilt the page.
bool status_poll_step(SettingsWindowState& state);

// WM_TIMER 2: the step while the page needs it, else the timer killed and its flag cleared. True
// when the step rebuilt the page for a changed sign-in.
bool on_status_poll_timer(WindowHandle window, SettingsWindowState& state);

}  // namespace tavn::settings_window
