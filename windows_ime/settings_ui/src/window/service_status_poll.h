// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's own status for the offline page: asked for once per page-data load when a usable
// package record is shown, and taken in only for the request still running under its number.
#include <cstdint>

#include "window/job_drain.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Counts a job in and asks the service for its status on a thread of its own; the answer comes
// back as ServiceStatusPolled with request.
void start_service_status_poll(std::uint64_t request);

// When the offline page is shown to a signed-in account whose sign-in has not expired, offline
// mode is off, a visible package record is held and no status request runs: the next request
// number is marked running, the error line cleared and the request started.
void maybe_start_service_status_poll(SettingsWindowState& state);

// The drain's handler: dropped when the sign-in changed, no request runs or the number is another
// one's; a record replaces the status shown and clears the error line; none drops the status and
// puts the event's message there. The running mark stays.
EventUse on_service_status_polled(SettingsWindowState& state, JobEvent& event);

void install_service_status_poll();

}  // namespace tavn::settings_window
