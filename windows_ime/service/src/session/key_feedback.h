// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a key gives back besides its answer: the click sound, the language HUD, the status bar's
// focused session and its language, and whether a tool panel has the keyboard.
#include <cstdint>
#include <vector>

#include "language/language.h"
#include "platform/audio_output.h"
#include "session/input_session.h"
#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::uint32_t kClickSampleRate = 22050;
inline constexpr std::uint32_t kClickSamples = 661;
inline constexpr std::size_t kClickWavBytes = 1366;

// The click's WAV file at a volume of 10 to 100 (others clamped), made once per volume and kept.
SoundClip key_click_wav(std::uint8_t volume);
void play_key_click(std::uint8_t volume, AudioOutput& output = process_audio_output());

// The language HUD for 1.2 s while win_switch_hud is on.
void show_language_hud(const InputSession& session, Language language);

void publish_focus_language(UiHandle& ui, std::uint64_t connection_id, Language language, bool focused);
bool panel_has_key_focus(UiHandle& ui);

}  // namespace tavn
