// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's voice item as voice input and the timed notices change it: whole replacements, each
// counted in the slot's generation, with one repaint asked for after the voice lock is let go.
#include <cstdint>
#include <optional>

#include "shared_state/ui_handle.h"

namespace tavn {

// Replaces the record (none clears it) and returns the new generation; the level meter's measure
// is left as it is. With the voice lock broken nothing is replaced and the answer is 0. The
// repaint is asked for either way.
std::uint64_t replace_hud_record(UiHandle& ui, std::optional<HudVoiceRecord> record);

// A copy of the record; none when there is none or the voice lock is broken.
std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui);

}  // namespace tavn
