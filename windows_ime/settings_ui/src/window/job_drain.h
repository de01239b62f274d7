// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window thread's side of the jobs: on WM_APP+7 every queued result is taken and applied in
// order, the page rebuilt and the poll timer set. An event older than its request (by generation,
// document sequence or request number) is dropped, and so is one of a kind whose feature has
// registered no handler; a dropped event's message is not shown. An applied event's non-empty
// message becomes the toast. An applied UpdateApplied that asks to close closes the window when
// can_close_after_update allows it; otherwise the close is forgotten.
#include <functional>

#include "control/job_event.h"
#include "platform/window_system/message_loop.h"
#include "window/window_state.h"

namespace tavn::settings_window {

using settings_control::JobEvent;
using settings_control::JobEventKind;

enum class EventUse : std::uint8_t { applied, dropped };

// A kind's handling. It reads the event's message but leaves it in place.
using JobEventHandler = std::function<EventUse(SettingsWindowState& state, JobEvent& event)>;

// Installs the kind's handler and gives back the one it replaces. Done (the message alone),
// UpdateChecked and UpdateApplied are there from the start.
JobEventHandler register_job_event_handler(JobEventKind kind, JobEventHandler handler);

// Whether the event answers a request older than the window's current one of its kind.
bool job_event_stale(const SettingsWindowState& state, const JobEvent& event);

// One event: dropped when stale or unhandled, else handled and its message shown.
EventUse apply_job_event(SettingsWindowState& state, JobEvent& event);

// WM_APP+7's drain: the results applied, the page rebuilt and timer 2 set. True when the window
// destroyed itself; otherwise the caller runs the pending actions and only then redraws, so that
// the fields and the frame show what the actions changed.
bool on_settings_tick(WindowHandle window);

}  // namespace tavn::settings_window
