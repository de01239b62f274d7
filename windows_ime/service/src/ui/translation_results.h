// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's side of its workers: the microphone button, and the four private
// messages that bring results, recognised and partial texts and the end of a capture.
#include <cstdint>
#include <string>

#include "net/translation_result.h"
#include "ui/translation_window_state.h"

namespace tavn {

void toggle_voice_input(TranslationWindowState& state);
// Cancels a running voice input without recognition.
void cancel_voice_input(TranslationWindowState& state);
bool store_result_if_current(TranslationWindowState& state, std::uint64_t owner, std::uint64_t generation,
                             const std::string& text);
void on_translation_result(TranslationWindowState& state, const TranslationResultMsg& message);
void on_recognized_text(TranslationWindowState& state, const CaptureOcrResultMsg& message);
void on_capture_done(TranslationWindowState& state, const CaptureFinishedMsg& message);
void on_partial_text(TranslationWindowState& state, const PartialTextMsg& message);

}  // namespace tavn
