// SPDX-License-Identifier: Apache-2.0
#pragma once
// The mouse on the host window while it shows a list panel: a press and a release on the same
// button, row action or row act (a row action only when its row did not change in between), the
// hover selects rows and shows the buttons' hints, the wheel scrolls the list. Also the row
// actions a screen reader invokes through the native buttons. UI thread only; client pixels.
#include <cstdint>
#include <string_view>

#include "ui/ui_state.h"

namespace tavn {

// The hint catalog key of a header or footer button that has one (close, add phrase, manage).
std::string_view panel_button_tooltip_key(std::uint8_t button);

void panel_left_down(UiState& state, float x, float y);
void panel_left_up(UiState& state, float x, float y);
// The list-panel part of the hover tracker; the caller has found a panel layout shown.
void panel_hover(UiState& state, float x, float y);
// One wheel notch (−1 up, +1 down): 48 pixels at 96 DPI, scaled.
void scroll_panel(UiState& state, int delta);

// WM_COMMAND 28160 from a native row button: its action waits for WM_APP+5, replacing one that
// waited. False when lparam is no such button.
bool queue_row_action(UiState& state, std::intptr_t lparam);
// WM_APP+5: the waiting action, applied while the session it was queued for still owns the panel.
void apply_pending_row_action(UiState& state);

}  // namespace tavn
