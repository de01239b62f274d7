#pragma once
// Timer 2 of the settings window: it runs while the translate page waits for a translation or
// records, and while the offline_ai page is shown; each tick watches account.bin, stops a
// recording that reached its limit, and asks the service for the offline status.
#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kStatusPollInterval = 1000;  // ms

// Whether the page shown wants timer 2.
bool status_poll_wanted(const SettingsWindowState& state);

// Starts or stops timer 2 for the page shown; never a second one. Without a settings window it
// does nothing.
void set_poll_timer(SettingsWindowState& state);

// A tick of timer 2: account.bin read again when it changed; otherwise a full recording stopped
// and recognised, or else the status asked for again without a look-up, while the page still
// wants it.
void on_status_poll(SettingsWindowState& state);

}  // namespace tavn::settings_window
