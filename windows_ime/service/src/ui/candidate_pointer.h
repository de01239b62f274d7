// SPDX-License-Identifier: Apache-2.0
#pragma once
// The mouse on the host window while it shows the candidate list or the voice HUD: presses and
// releases become clicks for the session whose list was painted, the right button offers to
// unlearn a learned candidate, the wheel scrolls or pages, and the hover is tracked for the
// painter. Candidates are never changed here: the session gets an event and acts on it. UI thread
// only; every point is in client pixels.
#include <cstdint>

#include "text_catalog/ui_strings.h"
#include "ui/ui_state.h"

namespace tavn {

// What the pointer is on in a painted list: the expand button first, then the first cell
// containing the point. Kind None when neither does.
CandidateTarget candidate_target_at(const PaintedCandidates& layout, float x, float y);

// WM_LBUTTONDOWN over the candidate list (no HUD shown): remembers the pressed cell or expand
// button with the list it was painted in, and repaints.
void candidate_left_down(UiState& state, float x, float y);
// WM_LBUTTONUP: a click only when the release is on what was pressed in the same painted list
// (same session and revision); then the hover follows the release point.
void candidate_left_up(UiState& state, float x, float y);

// The unlearn menu's label: every "{}" of the catalog text replaced by the candidate, or the text,
// a space and the candidate when it has none.
std::string unlearn_menu_label(std::string_view label, std::string_view candidate);
// WM_RBUTTONUP over the candidate list: a one-entry menu at the cursor for a cell whose candidate
// may be unlearned; its pick sends CandidateUnlearn. The label comes from the interface language
// of the UI's settings, or from the tables given.
void candidate_unlearn_menu(UiState& state, float x, float y);
void candidate_unlearn_menu(UiState& state, float x, float y, const UiTables& tables);

// The direction of a WM_MOUSEWHEEL: −1 for a turn away from the user (a positive delta in the
// high word), +1 otherwise.
int wheel_direction(std::uintptr_t wparam);
// Scrolls a list taller than the window by 96 pixels a notch; a list that fits, or the bottom of
// one with more candidates behind it, pages instead.
void scroll_candidate_window(UiState& state, int delta);

// WM_MOUSELEAVE: nothing is pressed or hovered any more (a panel's header button neither);
// repaints when a hover was shown.
void candidate_mouse_leave(UiState& state);

// WM_MOUSEMOVE over the HUD, the candidate list or a list panel: the hovered button, cell or expand button,
// with a repaint when it changed, and one mouse-leave notification asked for.
void on_candidate_window_hover(UiState& state, float x, float y);

}  // namespace tavn
