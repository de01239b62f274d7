// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the HUD is asked to show, made in one place from the two things that ask: the voice record
// (a dictation's recording or finishing, or a voice notice) and the UI's popup (the language pill
// after a switch, or a short notice).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::uint8_t kHudNoticeKind = 0;
inline constexpr std::uint8_t kHudLanguageKind = 1;
inline constexpr std::uint8_t kHudRecordingKind = 2;
inline constexpr std::uint8_t kHudFinishingKind = 3;

struct HudStatus {
  std::string text;
  std::uint8_t kind = kHudNoticeKind;
  std::uint8_t variant = 0;  // the language pill's painter mode: 1 the Latin pass-through
  // Carried with the status but never looked at when deciding whether it changed.
  float extra_level = 0.0F;
  std::uint16_t extra_count = 0;
  std::uint64_t session = 0;
  std::uint64_t utterance = 0;
  std::array<std::uint8_t, 7> accent{};
  std::vector<float> levels;  // the microphone's recent levels, 0..1, oldest first
};

// The voice record wins over the popup: while the user dictates, the dictation is what the HUD is
// for, and a language switch or notice behind it would hide the stop button.
std::optional<HudStatus> hud_status_from(const std::optional<HudVoiceRecord>& voice,
                                         const std::optional<Popup>& popup);

// Whether next shows the same thing as shown: kind and text, and the variant of a language pill or
// the dictation and utterance of a recording or finishing pill. Levels and extras do not count.
bool same_hud_status(const HudStatus& shown, const HudStatus& next);

}  // namespace tavn
