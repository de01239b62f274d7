// SPDX-License-Identifier: Apache-2.0
#pragma once
// The RunInputTool work: the application window that was in front brought back, its focus window
// given the keyboard focus, and the job started that asks the service to open the voice or OCR
// tool there.
#include "platform/window_system/message_loop.h"
#include "window/pending_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Whether the target is still the window it was (same process, its focus window inside it) and
// was brought to the foreground, attaching this thread's input to the focus window's thread for
// the time it takes when that is another thread.
bool bring_target_forward(const ForegroundTarget& target);

// Brought forward: the input-tool job counted in and started, no toast. Otherwise, or without a
// target, "msg.tr.no_target" in the window's interface language becomes the toast.
void run_input_tool(const pending::RunInputTool& action);

void register_input_tool_work();

}  // namespace tavn::settings_window
