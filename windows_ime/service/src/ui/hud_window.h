// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice HUD on the candidate window: the pill near the caret that stands in for the candidate
// list while the user dictates, after a language switch and for short notices. Each update
// compares what is asked with what shows, runs the enter, exit and change animations on the
// window clock, places and presents the pill, and keeps the window's accessible name and its
// native stop and close buttons in step.
#include <optional>

#include "ui/hud_placement.h"
#include "ui/hud_status.h"
#include "ui/ui_state.h"

namespace tavn {

inline constexpr std::uint32_t kHudMotionPeriodMs = 16;

// True when the HUD occupies the window now (the caller then draws no candidate list).
bool update_hud(UiState& state, std::optional<HudStatus> status, const HudAnchor& anchor, bool candidates_waiting);

// The host's HUD turn: the status made from the voice record and the popup, the caret as anchor.
// A language pill gives way to candidates at once.
bool hud_turn(UiState& state, const HudTurn& turn);

}  // namespace tavn
