// SPDX-License-Identifier: Apache-2.0
#pragma once
// The key machine of a key that reaches the composition: whether it selects or navigates the
// candidates, edits, cancels or commits the composition, undoes the last segment (and takes back
// the choice the engine recorded for it), pages, or passes through to the application.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "keymap/key_codes.h"
#include "session/input_session.h"
#include "session/key_outcome.h"
#include "render/cell_navigation.h"

namespace tavn {

// The whole key step: the key machine with the steps before it (pass-through, the undoable
// insertion, command modifiers) and after it (typing aids, the typing mirror, the calculator row
// and the answer's candidate part).
KeyOutcome handle_composition_key(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods);

// The key switch; none when no case takes the key.
std::optional<KeyOutcome> composition_key(InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                          std::uint32_t mods);

// Drops the typed keys and the chosen segments, uncommitted, and queries the rows that follow.
void drop_composition(InputSession& session);

// Commits what the composition stands for now, and lets the key go on to the application.
KeyOutcome commit_composition_as_is(InputSession& session, bool clear_candidates);

std::optional<KeyOutcome> cycle_candidate_focus(InputSession& session);

// What a digit key does to the list: select a row, only be taken, or nothing.
struct DigitSelect {
  std::uint64_t index = 0;
};
struct DigitHandled {};
struct DigitNotHandled {};
using DigitSelection = std::variant<DigitSelect, DigitHandled, DigitNotHandled>;
DigitSelection digit_selection(InputSession& session, std::uint32_t digit, std::uint32_t mods);

bool space_selects_candidate(const InputSession& session);

KeyOutcome undo_last_segment(InputSession& session);

// The cells of the shown page, relative to its first row: the expanded grid's, else the rows in
// a line or a column as the window lays them out.
std::vector<CellRect> page_cells(InputSession& session, std::uint64_t& first);

}  // namespace tavn
