// SPDX-License-Identifier: Apache-2.0
#pragma once
// The accessible candidate buttons: invisible BUTTON children the candidate window lays over its
// clickable items so that screen readers and UI Automation find and invoke them. The mouse never
// reaches them; the candidate window below hit-tests its items itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "ui/panel_row.h"

namespace tavn {

// What an invoked button sends its parent: WM_COMMAND with this id and the button's handle.
inline constexpr std::uintptr_t kCandidateButtonCommand = 28160;

struct CandidateButton {
  WindowHandle window;
  std::string name;                 // its accessible name
  std::optional<std::string> text;  // the item's text the button stands for, when it has one
  // A list panel's row action: the row as it was shown, the action (a RowActionKind), the session
  // that owned the panel then, and where the button lies in client pixels.
  std::optional<PanelRow> row;
  std::uint8_t action = 0;
  std::optional<std::uint64_t> owner;
  WindowRect rect;
};

// The candidate window's buttons in item order; an empty entry ends the list.
using CandidateButtonList = std::vector<std::optional<CandidateButton>>;

// For each button up to the first empty entry: clears its window's accessible name and role,
// destroys the window (a failure is ignored) and drops the record; then empties the list.
void destroy_candidate_buttons(CandidateButtonList& buttons);

// The subclass procedure of every candidate button: WM_MOUSEACTIVATE answers MA_NOACTIVATE (a
// click never takes the focus from the application), WM_NCHITTEST answers HTTRANSPARENT (the
// mouse falls through to the candidate window), BM_CLICK sends WM_COMMAND kCandidateButtonCommand
// with the button's handle to its parent, synchronously, and answers 0 (nothing is sent without a
// parent); every other message goes on to the next procedure.
std::intptr_t candidate_button_subclass_proc(WindowHandle button, std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);

}  // namespace tavn
