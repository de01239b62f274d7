#pragma once
// The HUD's voice item as the UI and the OCR actions read it.
#include <optional>

#include "shared_state/ui_handle.h"

namespace tavn {

// A copy of the record; none when there is none or the voice lock is broken.
std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui);

}  // namespace tavn
