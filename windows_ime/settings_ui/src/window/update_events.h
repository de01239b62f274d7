// SPDX-License-Identifier: Apache-2.0
#pragma once
// The update flow's results on the window: a finished check frees the update controls; an
// installed update drops the offer and keeps them disabled, and may ask the window to close. The
// drain's table holds both from the start.
#include "window/job_drain.h"

namespace tavn::settings_window {

EventUse on_update_checked(SettingsWindowState& state, JobEvent& event);
EventUse on_update_applied(SettingsWindowState& state, JobEvent& event);

// Whether an applied event is an installed update that asks the window to close.
bool update_asks_to_close(const JobEvent& event);

}  // namespace tavn::settings_window
