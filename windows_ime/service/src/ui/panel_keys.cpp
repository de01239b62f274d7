// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_keys.h"

#include <algorithm>
#include <optional>

#include "ui/panel_commit.h"

namespace tavn {
namespace {

std::optional<std::int64_t> list_step(std::uint32_t key) {
  switch (key) {
    case kPanelKeyPageUp:
      return -kListPageRows;
    case kPanelKeyPageDown:
      return kListPageRows;
    case kPanelKeyLeft:
    case kPanelKeyUp:
      return -1;
    case kPanelKeyRight:
    case kPanelKeyDown:
      return 1;
    default:
      return std::nullopt;
  }
}

std::uint64_t clamped_move(std::uint64_t selected, std::int64_t step, std::uint64_t count) {
  const std::int64_t last = static_cast<std::int64_t>(count) - 1;
  return static_cast<std::uint64_t>(std::clamp(static_cast<std::int64_t>(selected) + step, std::int64_t{0}, last));
}

// Pages are held to the ends; an arrow whose target is off the grid does not move.
std::uint64_t emoji_move(std::uint64_t selected, std::uint32_t key, std::int64_t columns, std::uint64_t count) {
  std::int64_t step = 0;
  switch (key) {
    case kPanelKeyPageUp:
      return clamped_move(selected, -kEmojiPageRows * columns, count);
    case kPanelKeyPageDown:
      return clamped_move(selected, kEmojiPageRows * columns, count);
    case kPanelKeyLeft:
      step = -1;
      break;
    case kPanelKeyRight:
      step = 1;
      break;
    case kPanelKeyUp:
      step = -columns;
      break;
    case kPanelKeyDown:
      step = columns;
      break;
    default:
      return selected;
  }
  const std::int64_t target = static_cast<std::int64_t>(selected) + step;
  return target >= 0 && target < static_cast<std::int64_t>(count) ? static_cast<std::uint64_t>(target) : selected;
}

// The selection of the panel shown and how many entries it moves over.
struct Selection {
  std::uint64_t* selected = nullptr;
  std::uint64_t count = 0;
};

Selection selection_of(PanelState& state) {
  switch (state.kind) {
    case PanelKind::Emoji:
      if (!state.emoji) return {};
      return {&state.emoji->selected, state.emoji->items.size()};
    case PanelKind::Clipboard:
      return {&state.clip_selected, state.clip_rows.size()};
    case PanelKind::Phrases:
      return {&state.phrase_selected, state.phrase_rows.size()};
    case PanelKind::None:
      break;
  }
  return {};
}

PanelOutcome move_selection(PanelState& state, std::uint32_t key, const PanelServices& services) {
  PanelOutcome outcome;
  outcome.handled = true;
  outcome.open = true;
  const Selection selection = selection_of(state);
  if (selection.selected == nullptr || selection.count == 0) return outcome;
  const std::uint64_t before = *selection.selected;
  if (state.kind == PanelKind::Emoji) {
    const auto columns =
        static_cast<std::int64_t>(emoji_grid_columns(*state.emoji, services.emoji.catalog_in_use()));
    *selection.selected = emoji_move(before, key, columns, selection.count);
  } else {
    *selection.selected = clamped_move(before, *list_step(key), selection.count);
  }
  outcome.changed = *selection.selected != before;
  return outcome;
}

}  // namespace

PanelOutcome panel_key(PanelState& state, std::uint32_t key, const PanelServices& services) {
  if (state.kind == PanelKind::None) return {};
  if (list_step(key)) return move_selection(state, key, services);
  switch (key) {
    case kPanelKeyEnter:
    case kPanelKeySpace:
      return commit_selected_entry(state, services);
    case kPanelKeyEscape: {
      close_panel(state);
      PanelOutcome outcome;
      outcome.handled = true;
      outcome.changed = true;
      return outcome;
    }
    default:
      return {};
  }
}

}  // namespace tavn
