// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's native stop and close buttons kept in step with the painted pill: made when a button
// appears, moved and renamed while it stays, made anew for another dictation, destroyed when it
// goes.
#include <cstdint>
#include <optional>
#include <string>

#include "gfx/candidate_window_layout.h"
#include "platform/window_system/message_loop.h"
#include "ui/ui_state.h"

namespace tavn {

struct HudButtonWish {
  std::optional<PixelRect> rect;  // none: the pill has no such button now
  std::uintptr_t command = 0;     // kHudStopCommand or kHudCancelCommand
  std::string name;
  HudButtonIdentity identity;
};

// Whether a button made for made may stand for wanted: only voice buttons carry a dictation.
bool same_hud_button_identity(const HudButtonIdentity& made, const HudButtonIdentity& wanted);

// One slot of the host's HUD buttons brought to the wish; failures leave the slot empty.
void sync_hud_button(WindowHandle host, std::optional<WindowHandle>& button, HudButtonSlot& slot,
                     const HudButtonWish& wish);

// Destroys the slot's button, its annotations released first.
void drop_hud_button(std::optional<WindowHandle>& button, HudButtonSlot& slot);

}  // namespace tavn
