// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's commands from the queue: a session's request for its selection, its
// cancel, and the window opened for the user alone. The window is made at the first of them.
#include <cstdint>
#include <optional>

#include "shared_state/ui_command.h"
#include "ui/ui_state.h"

namespace tavn {

// The window, made on first use with the state's workers (the system's when none are set); none
// when it cannot be made.
TranslationWindowState* ensure_translation_window(UiState& state);

// A window that cannot be made answers the session with TranslationPanelCancel. A capture that
// replaces a non-blank selection is translated directly; anything else opens the window on the text.
void open_translation_panel(UiState& state, std::optional<std::uint64_t> session,
                            const ui_command::OpenTranslationPanel& command);

// Ends the window's session without a result when it is the sender's (capture 0: whichever).
void cancel_translation_panel(UiState& state, std::optional<std::uint64_t> session, std::uint64_t capture);

// mode: kTranslationMode or kAiWritingMode; with screen_capture the screenshot translation starts.
void open_translation_window_alone(UiState& state, std::uint8_t mode, bool screen_capture);

}  // namespace tavn
