// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji window: made at the first request and kept hidden, opened near the caret for one
// capture of one session, closed with exactly one EmojiPanelCommit or EmojiPanelCancel to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/ui_state.h"

namespace tavn {

// The window, its search box and its frame, hidden, with the host's links and panel services and a
// font store of its own (which also decides what can be drawn); none when any part could not be
// made (nothing is kept then).
std::unique_ptr<EmojiWindowState> create_emoji_window(const UiState& state);

// OpenEmojiPanel of the session: a second request while open closes the panel (both captures are
// cancelled).
void open_emoji_panel(UiState& state, std::optional<std::uint64_t> session, std::uint64_t capture,
                      std::uint64_t host_window);
// CancelEmojiPanel: closes the panel the session owns when capture is 0 or its capture.
void cancel_emoji_panel(UiState& state, std::optional<std::uint64_t> session, std::uint64_t capture);

// With a commit text the owner gets EmojiPanelCommit (a closing mark added when pair completion
// is on), without one EmojiPanelCancel.
void close_emoji_panel(EmojiWindowState& window, std::optional<std::string> commit, bool restore_focus);

// Closes the panel without a commit, destroys both windows and releases the brush and the fonts.
void destroy_emoji_window(std::unique_ptr<EmojiWindowState> window);

}  // namespace tavn
