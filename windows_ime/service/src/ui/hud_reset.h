// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD leaves the host window: at teardown, and whenever a tool panel takes the window.
#include "ui/ui_state.h"

namespace tavn {

// The HUD animation timer stops; the accessible properties the HUD set on the host window and its
// native buttons go, the buttons destroyed; every HUD field is cleared.
void reset_hud_state(UiState& state);

}  // namespace tavn
