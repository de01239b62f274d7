// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reordering the phrase list by dragging a row's handle: where a drag starts, when it counts as a
// move, where it would land, the scrolling while the pointer rests near the viewport's top or
// bottom edge, and the release. The window procedure owns the capture and timer 17743 around
// these; the stored list changes only through move_phrase. Window thread only.
#include <cstdint>
#include <optional>

#include "layout/page_layout.h"
#include "model/page_records.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Handle zone width, move threshold, scroll edge and scroll step, in DIP.
inline constexpr float kPhraseHandleWidth = 22.0F;
inline constexpr float kPhraseMoveThreshold = 4.0F;
inline constexpr float kPhraseScrollEdge = 24.0F;
inline constexpr float kPhraseScrollStep = 14.0F;
inline constexpr std::uint32_t kPhraseDragInterval = 60;  // ms, timer 17743

struct PhraseRowHit {
  const settings_model::PhraseItem* phrase = nullptr;
  std::uint64_t row = 0;
  settings_layout::Rect rect{};
};

// The phrase row under a client point; none while the list is ordered by use, a dialog or sheet
// is open, the point lies outside the viewport, or the row shows no phrase of the list.
std::optional<PhraseRowHit> phrase_row_at(const SettingsWindowState& state, float x, float y);

// A press on a phrase row's handle (its leading edge: the right one in right-to-left) starts a
// drag; true when it did, and the caller captures the mouse and starts timer 17743.
bool begin_phrase_drag(SettingsWindowState& state, float x, float y);

// The pointer moved during a drag: the moved flag, the current point and the drop target. Only a
// phrase of the dragged one's pin state is a target, so pinned and unpinned never mix.
void update_phrase_drag(SettingsWindowState& state, float x, float y);

struct ClientPoint {
  float x = 0.0F;
  float y = 0.0F;
};

// The drag ends: at a release point the phrase moves to its target (a failure's text becomes the
// toast); without one (capture lost, Esc) nothing moves. False when no drag was in progress.
bool end_phrase_drag(SettingsWindowState& state, std::optional<ClientPoint> release);
bool cancel_phrase_drag(SettingsWindowState& state);

// One step of timer 17743: with the pointer inside the viewport and within the edge band of its
// top or bottom, the page scrolls one step toward that edge and the target follows. True when it
// scrolled.
bool autoscroll_phrase_drag(SettingsWindowState& state);

}  // namespace tavn::settings_window
