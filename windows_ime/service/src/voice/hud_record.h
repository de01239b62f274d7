#pragma once
// The HUD's voice item as voice input and the timed notices change it: whole replacements, each
// counted in the slot's generation, with one repaint asked for after the voice lock is let go.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shared_state/ui_handle.h"

namespace tavn {

// Replaces the record (none clears it) and returns the new generation; the level meter's measure
// is left as it is. With the voice lock broken nothing is replaced and the answer is 0. The
// repaint is asked for either way.
std::uint64_t replace_hud_record(UiHandle& ui, std::optional<HudVoiceRecord> record);

// Makes the text the HUD's voice notice (of nobody, no levels) and clears it after the duration
// unless another record replaced it meanwhile. The voice item wins over the UI's popup, so a notice
// about a dictation has to be this one to be seen while the dictation's item would still show.
void show_timed_hud_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::chrono::nanoseconds duration);

// A copy of the record; none when there is none or the voice lock is broken.
std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui);

}  // namespace tavn
