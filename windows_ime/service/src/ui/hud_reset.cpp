// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_reset.h"

#include "platform/window_system/window_timers.h"
#include "ui/accessible_props_clear.h"

namespace tavn {

// Ends the HUD in an order that relies on its own fields: accessible properties go while the
// handles are held, windows after them, and the fields last.
void reset_hud_state(UiState& state) {
  (void)kill_timer(state.host, kHudFrameTimer);
  HudPart& hud = state.hud;
  if (hud.shown && hud.host_accessible) (void)clear_accessible_props(state.host);
  for (std::optional<WindowHandle>& button : hud.buttons) {
    if (!button) continue;
    (void)clear_accessible_props(*button);
    (void)destroy_window(*button);
  }
  hud = HudPart{};
}

}  // namespace tavn
