// SPDX-License-Identifier: Apache-2.0
#pragma once
// A toolbar tool clicked, from the status bar, the tray menu or a control client: the input-tool
// event queued for the current input session, when the application window with the keyboard focus
// is that session's window.
#include <cstdint>

#include "ipc/messages.h"

namespace tavn {

struct UiHandle;

// The event goes to the session that owns the event queue, with that session's host window,
// when its window has the keyboard focus in the foreground (and, with check_window, is host_window
// too). Its id: "ocr"; for voice "voice_click_start", or "voice_click_stop" while the session's own
// capture records; nothing while its recording is being recognised. True when the event was queued.
bool toolbar_click(UiHandle& ui, InputTool tool, bool check_window, std::uint64_t host_window);

}  // namespace tavn
