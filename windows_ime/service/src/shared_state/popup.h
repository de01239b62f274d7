// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's timed items: the language pill after a switch (the UI's popup, which carries the
// pill's kind and Latin flag) and the notices (the one voice record of the handle, so that a
// notice shows even while a dictation's item would). Each is shown, then cleared after its time
// unless a newer one took its place.
#include <cstdint>
#include <memory>
#include <string>

#include "shared_state/ui_handle.h"

namespace tavn {

// Makes the popup current with a new serial and its duration, and asks for a repaint; a short-lived thread clears
// it after the duration when its serial is still current, and asks for a repaint again.
void show_timed_popup(const std::shared_ptr<UiHandle>& ui, Popup popup, std::uint64_t seconds,
                      std::uint32_t nanoseconds);

// Makes the record the HUD's voice item (replace_hud_record, with its repaint) and returns at once;
// a short-lived thread removes it after the wait unless a newer record replaced it meanwhile, and
// asks for a repaint then. With the voice lock broken the record is dropped, and the timer still
// asks for a repaint without touching the slot. Should the system refuse the thread, the notice
// stays until the next record replaces it.
void show_timed_notice(const std::shared_ptr<UiHandle>& ui, HudVoiceRecord notice, std::uint64_t seconds,
                       std::uint32_t nanoseconds);

// A notice of the given text, of nobody and without levels, 3 s unless told otherwise.
void show_timed_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::uint64_t seconds = 3,
                       std::uint32_t nanoseconds = 0);

}  // namespace tavn
