// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keys a session forwards to the open panel: moving the selection, committing the selected
// entry and closing. Keys are Windows virtual-key codes.
#include <cstdint>

#include "ui/panel_state.h"

namespace tavn {

inline constexpr std::uint32_t kPanelKeyEnter = 13;
inline constexpr std::uint32_t kPanelKeyEscape = 27;
inline constexpr std::uint32_t kPanelKeySpace = 32;
inline constexpr std::uint32_t kPanelKeyPageUp = 33;
inline constexpr std::uint32_t kPanelKeyPageDown = 34;
inline constexpr std::uint32_t kPanelKeyLeft = 37;
inline constexpr std::uint32_t kPanelKeyUp = 38;
inline constexpr std::uint32_t kPanelKeyRight = 39;
inline constexpr std::uint32_t kPanelKeyDown = 40;

// Rows a page key moves in a list panel; emoji pages are this many grid rows.
inline constexpr std::int64_t kListPageRows = 5;
inline constexpr std::int64_t kEmojiPageRows = 8;

// List panels: PageUp/PageDown move 5 rows, the arrows 1, held to the first and last row. Emoji
// grid: pages move 8 grid rows held to the first and last cell; an arrow moves only when its
// target cell exists. Enter and Space commit the selected entry, Esc closes the panel; any other
// key, or any key while no panel is open, does nothing.
PanelOutcome panel_key(PanelState& state, std::uint32_t key, const PanelServices& services = {});

}  // namespace tavn
