// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host window on screen: at each repaint it runs the UI's queued commands and then shows one
// of a tool panel, the HUD, the current session's candidates beside the caret, or nothing.
#include "ui/ui_state.h"

namespace tavn {

// Runs on the UI thread for every repaint, HUD frame and pointer action.
void update_candidate_window(UiState& state);

// Takes the oldest queued command until none is left; commands pushed meanwhile run too. With no
// runner the queue is left as it is.
void drain_ui_commands(UiState& state);

// Nothing painted: the accessible buttons and tooltip go, the pointer targets are cleared and the
// window is hidden when it was shown.
void hide_candidate_window(UiState& state);

}  // namespace tavn
