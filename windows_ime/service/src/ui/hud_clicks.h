// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice HUD's stop and cancel buttons, clicked with the mouse on the host window or through
// their native accessible buttons (WM_COMMAND), and the checks a click passes before the session
// hears it: the HUD still shows the same recording, the session still owns it and is focused,
// and the application window the user sees is still that session's.
#include <cstdint>

#include "ocr/session_capture.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "ui/ui_state.h"

namespace tavn {

// The HUD button under a client point: stop only while recording, cancel while recording or
// finishing, each only with its rectangle.
HudButton hud_button_at(const HudPart& hud, float x, float y);

// WM_LBUTTONDOWN while the HUD is shown: presses a button of the recording shown (not while the
// HUD is leaving) and repaints.
void hud_left_down(UiState& state, float x, float y);
// WM_LBUTTONUP: a release on the pressed button of the same recording clicks it; always repaints.
void hud_left_up(UiState& state, float x, float y);

// WM_COMMAND of the HUD's native buttons (28177 stop, 28178 cancel, lparam the button): true when
// the command came from one of them, whether or not it clicked.
bool hud_button_command(UiState& state, std::uintptr_t wparam, std::intptr_t lparam);

// The click of the HUD of that session and recording generation: cancel, else stop.
void voice_hud_click(UiHandle& ui, bool cancel, std::uint64_t session, std::uint64_t generation);
// InvokeInputTool "voice_click_stop" / "voice_click_cancel" for the session with its window, when
// the registry still holds its recording (stop: recording; cancel: recording or finishing), it is
// the focused session and the focused window is its window. True when queued.
bool send_voice_click_stop(UiHandle& ui, std::uint64_t session, std::uint64_t generation);
bool send_voice_click_cancel(UiHandle& ui, std::uint64_t session, std::uint64_t generation);

// Whether a request made over a window is still wanted and still has the user's attention: the
// session still waits for that capture and the window with the keyboard focus in the foreground is
// the one the request was made over.
bool target_still_focused(EventHub& hub, std::uint64_t session, std::uint64_t capture, std::uint64_t window);
bool target_still_focused(const OcrSessionTarget& target, std::uint64_t capture);

}  // namespace tavn
