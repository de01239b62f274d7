// SPDX-License-Identifier: Apache-2.0
#pragma once
// Timer 3 of the settings window: after a code was sent it ticks every second until the resend
// wait is over, so that the send-code button counts down ("{}s", whole seconds rounded up) and
// then offers "Send code" again. The wait is measured on the window clock the timers run on.
#include <cstdint>

#include "model/sheets.h"
#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kCountdownInterval = 1000;  // ms

// The window clock's instant, on which the resend deadline lies.
settings_model::SteadyInstant countdown_now();

// The deadline secs from now, and timer 3 running.
void start_resend_countdown(SettingsWindowState& state, std::uint32_t secs);

// No deadline, and timer 3 stopped.
void stop_resend_countdown(SettingsWindowState& state);

// The sign-in sheet, when open, built again from the page data (its countdown, its busy buttons);
// otherwise the account page rebuilt when it is shown.
void rebuild_sign_in_rows(SettingsWindowState& state);

// A tick of timer 3: a deadline that has passed is cleared and the timer stopped; the sign-in
// sheet (or the account page) is drawn again with the seconds left.
void resend_countdown_step(SettingsWindowState& state);

}  // namespace tavn::settings_window
