// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_pointer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_input.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_post.h"
#include "ui/hud_clicks.h"
#include "ui/panel_pointer.h"
#include "ui/pixel_hit.h"
#include "ui/selection_menu.h"
#include "ui/tooltip.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

// One notch of the wheel, in device pixels whatever the DPI.
constexpr std::int64_t kWheelStep = 96;

// Turns mouse input on the candidate window into events for the session whose list was painted,
// and keeps hover, press and scroll offset in the UI state. A press stores its target with the
// list's session and revision; the release takes it out and sends an event only if that list is
// still the painted one and the pointer is on the same spot. A shown HUD takes over hovering and
// blocks candidate clicks, while a painted panel has hovering and scrolling of its own. Events
// carry the revision of the list they were aimed at.
void repaint(UiState& state) {
  if (state.ui) request_redraw(*state.ui);
}

// Null while the layout holds something else, such as a panel. The pointer leads into
// state.layout, so it must not be used once the layout is replaced.
const PaintedCandidates* painted_candidates(const UiState& state) {
  return std::get_if<PaintedCandidates>(&state.layout);
}

// Events go to the session whose list was painted, never to whoever is current now.
void queue_for(UiState& state, std::optional<std::uint64_t> session, ServerEvent event) {
  // Without a session, a UI or an event hub the event is dropped.
  if (!session || !state.ui || !state.ui->event_hub) return;
  (void)state.ui->event_hub->push_session_event(*session, std::move(event));
}

// The same button, or the same cell: what the pointer is on, whatever list it was painted in.
bool same_spot(const CandidateTarget& a, const CandidateTarget& b) {
  // Two targets of kind None also match, so moving across empty space causes no repaint.
  return a.kind == b.kind && (a.kind != CandidateTargetKind::Cell || a.index == b.index);
}

// Windows ends leave tracking once it has reported a leave, so candidate_mouse_leave clears the
// flag and the next hover asks again. Storing the call's result means a failed request is retried
// on the next move.
void track_leave_once(UiState& state) {
  if (state.tracking_leave) return;
  state.tracking_leave = track_mouse_event(kTmeLeave, state.host);
}

std::shared_ptr<const Settings> settings_of(UiState& state) {
  return state.ui ? ui_settings_snapshot(*state.ui) : std::make_shared<const Settings>();
}

}  // namespace

// The expand button is tested before the cells and wins where they overlap; among cells the first
// match wins. Revision and session stay unset here, and candidate_left_down fills them in for a
// press.
CandidateTarget candidate_target_at(const PaintedCandidates& layout, float x, float y) {
  CandidateTarget target;
  if (layout.expand_button && rect_contains(*layout.expand_button, x, y)) {
    target.kind = CandidateTargetKind::ExpandButton;
    return target;
  }
  for (std::size_t i = 0; i < layout.cells.size(); ++i) {
    if (!rect_contains(layout.cells[i], x, y)) continue;
    target.kind = CandidateTargetKind::Cell;
    target.index = i;
    return target;
  }
  return target;
}

void candidate_left_down(UiState& state, float x, float y) {
  // Dropped before the early returns, so a press under a HUD or on empty space leaves no older
  // target for the release to act on.
  state.pressed = CandidateTarget{};
  if (state.hud.shown) return;
  const PaintedCandidates* layout = painted_candidates(state);
  if (layout == nullptr) return;
  CandidateTarget hit = candidate_target_at(*layout, x, y);
  if (hit.kind == CandidateTargetKind::None) return;
  hit.revision = layout->revision;
  hit.session = layout->session;
  state.pressed = hit;
  repaint(state);
}

void candidate_left_up(UiState& state, float x, float y) {
  tooltip_hide(state.tooltip);
  // Taken out before the early returns, so a press ends with its release even when a HUD or a
  // panel has appeared in between.
  const CandidateTarget pressed = std::exchange(state.pressed, CandidateTarget{});
  if (state.hud.shown) return;
  const PaintedCandidates* layout = painted_candidates(state);
  if (layout == nullptr) return;
  // Revisions count per session: an equal number painted for another session is another list.
  const bool same_list = pressed.session == layout->session && pressed.revision == layout->revision;
  // Pressing cell 2 and releasing on cell 3 sends nothing, and neither does releasing on cell 2 of
  // a list repainted with another revision.
  if (pressed.kind != CandidateTargetKind::None && same_list && same_spot(candidate_target_at(*layout, x, y), pressed)) {
    if (pressed.kind == CandidateTargetKind::ExpandButton) {
      queue_for(state, layout->session, ServerEvent{server_event::CandidateExpand{layout->revision}});
    } else {
      queue_for(state, layout->session,
                ServerEvent{server_event::CandidateClick{static_cast<std::uint32_t>(pressed.index), layout->revision}});
    }
  }
  // The pressed look goes with the press.
  if (pressed.kind != CandidateTargetKind::None) repaint(state);
  on_candidate_window_hover(state, x, y);
}

// Each "{}" in the label is replaced; a label without one gets the candidate appended. "Forget {}"
// and "Forget" both give "Forget neko" for the candidate "neko".
std::string unlearn_menu_label(std::string_view label, std::string_view candidate) {
  constexpr std::string_view kPlaceholder = "{}";
  if (label.find(kPlaceholder) == std::string_view::npos) {
    std::string out(label);
    out += ' ';
    out += candidate;
    return out;
  }
  // Only the catalog text is searched, so braces in the candidate stay as they are.
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = label.find(kPlaceholder); at != std::string_view::npos; at = label.find(kPlaceholder, from)) {
    out.append(label.substr(from, at - from));
    out.append(candidate);
    // The search resumes behind the placeholder in the label, and the text from here to the next
    // one is copied unchanged.
    from = at + kPlaceholder.size();
  }
  out.append(label.substr(from));
  return out;
}

// Picks the string tables by the settings' language and leaves the work to the overload that takes
// them.
void candidate_unlearn_menu(UiState& state, float x, float y) {
  candidate_unlearn_menu(state, x, y, ui_string_tables(settings_of(state)->ui_language));
}

void candidate_unlearn_menu(UiState& state, float x, float y, const UiTables& tables) {
  // Under a HUD the cells are not what the user sees.
  if (state.hud.shown) return;
  const PaintedCandidates* layout = painted_candidates(state);
  if (layout == nullptr) return;
  const CandidateTarget hit = candidate_target_at(*layout, x, y);
  if (hit.kind != CandidateTargetKind::Cell) return;
  // The texts are matched to the cells by index. A cell past their end, or with an empty entry,
  // opens no menu.
  if (hit.index >= layout->unlearn_texts.size() || !layout->unlearn_texts[hit.index]) return;
  // Kept before the menu runs: the list may be painted anew while it is open, and the pick is
  // for the candidate the user right-clicked.
  const std::optional<std::uint64_t> session = layout->session;
  const std::uint64_t revision = layout->revision;
  const auto index = static_cast<std::uint32_t>(hit.index);
  const std::array<std::string, 1> labels{unlearn_menu_label(ui_text(tables, "cand.menu.unlearn"), *layout->unlearn_texts[hit.index])};
  const WindowPoint cursor = cursor_position();
  // The shared pointer is held in a local so that the settings stay alive for as long as the menu
  // uses the reference to them.
  const std::shared_ptr<const Settings> settings = settings_of(state);
  // The anchor is an empty rectangle at the cursor, since the menu belongs to a point and not to a
  // control.
  const MenuOutcome outcome = selection_menu_run(state.host, WindowRect{cursor.x, cursor.y, cursor.x, cursor.y}, labels,
                                                 std::nullopt, std::nullopt, *settings);
  if (outcome.status != MenuStatus::Chosen) return;
  queue_for(state, session, ServerEvent{server_event::CandidateUnlearn{index, revision}});
}

int wheel_direction(std::uintptr_t wparam) {
  // The high word is signed: 0xFF88 is -120, a turn towards the user, and gives 1. Only the
  // direction is kept, not the distance turned.
  const auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFFU));
  return delta > 0 ? -1 : 1;
}

void scroll_candidate_window(UiState& state, int delta) {
  if (std::holds_alternative<PaintedPanel>(state.layout)) {
    scroll_panel(state, delta);
    return;
  }
  const PaintedCandidates* layout = painted_candidates(state);
  if (layout == nullptr) return;
  CandidateViewport& viewport = state.viewport;
  // The whole list is in view, so there is nothing to move and the turn asks for another page in
  // its direction.
  if (viewport.full <= viewport.visible) {
    queue_for(state, layout->session, ServerEvent{server_event::CandidatePage{delta, layout->revision}});
    return;
  }
  const std::int64_t visible = viewport.visible;
  const std::int64_t full = viewport.full;
  // Signed 64-bit arithmetic lets the step go below 0 before clamping: offset 50 with delta -1
  // gives -46, then 0. With full 500, visible 300 and offset 150, delta 1 gives 246, then 200. The
  // upper bound is positive because full exceeds visible here.
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{viewport.offset} + kWheelStep * delta, 0, full - visible);
  viewport.offset = static_cast<std::uint32_t>(offset);
  // Past the last row of a list with more behind it, the next page is asked for.
  if (delta > 0 && layout->has_more && offset + visible >= full) {
    queue_for(state, layout->session, ServerEvent{server_event::CandidatePage{1, layout->revision}});
  }
  // Both targets name cells at their places before the scroll. Clearing them keeps a release after
  // scrolling from clicking whatever row has moved under the pointer.
  state.hovered = CandidateTarget{};
  state.pressed = CandidateTarget{};
  repaint(state);
}

void candidate_mouse_leave(UiState& state) {
  // Several hover states are reset below, but at most one repaint is asked for, and none if
  // nothing was hovered.
  bool redraw = false;
  state.hud.pressed.reset();
  if (state.hud.hovered != HudButton::None) {
    state.hud.hovered = HudButton::None;
    redraw = true;
  }
  tooltip_hide(state.tooltip);
  // The leave report has used up the tracking request; without this reset track_leave_once would
  // never ask for another.
  state.tracking_leave = false;
  // A press does not outlive the pointer's stay in the window: leaving, returning and releasing on
  // the same cell sends no click.
  state.pressed = CandidateTarget{};
  state.pressed_panel = PanelTarget{};
  if (std::exchange(state.hovered_button, kNoPanelButton) != kNoPanelButton) redraw = true;
  if (state.hovered.kind != CandidateTargetKind::None) {
    state.hovered = CandidateTarget{};
    redraw = true;
  }
  if (redraw) repaint(state);
}

void on_candidate_window_hover(UiState& state, float x, float y) {
  // Tested first because the HUD is what the user sees while shown, whatever layout lies beneath
  // it.
  if (state.hud.shown) {
    const HudButton over = hud_button_at(state.hud, x, y);
    if (over != state.hud.hovered) {
      state.hud.hovered = over;
      repaint(state);
    }
    track_leave_once(state);
    if (const auto cursor = load_cursor(over != HudButton::None ? "IDC_HAND" : "IDC_ARROW")) (void)set_cursor(*cursor);
    return;
  }
  if (std::holds_alternative<PaintedPanel>(state.layout)) {
    panel_hover(state, x, y);
    return;
  }
  const PaintedCandidates* layout = painted_candidates(state);
  if (layout == nullptr) return;
  const CandidateTarget over = candidate_target_at(*layout, x, y);
  track_leave_once(state);
  // Moves within one cell change nothing and cost no repaint. Only kind and index count, so the
  // same cell of a newer list is still the same hover.
  if (!same_spot(over, state.hovered)) {
    state.hovered = over;
    repaint(state);
  }
}

}  // namespace tavn
