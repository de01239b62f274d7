// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_commit.h"

#include <string>
#include <utility>

namespace tavn {
namespace {

PanelOutcome nothing_committed() {
  PanelOutcome outcome;
  outcome.handled = true;
  outcome.open = true;
  outcome.changed = true;
  return outcome;
}

PanelOutcome commit_emoji(PanelState& state, std::uint64_t index, const PanelServices& services) {
  if (!state.emoji || index >= state.emoji->items.size()) return nothing_committed();
  EmojiView& view = *state.emoji;
  view.selected = index;
  // Taken before the recents change: on the recent tab the cells follow them.
  std::string text = view.items[index];
  remember_recent_emoji(view, text, services.emoji);
  return finish_panel_with_commit(state, std::move(text), services);
}

}  // namespace

PanelOutcome commit_panel_entry(PanelState& state, std::uint64_t index, const PanelServices& services) {
  switch (state.kind) {
    case PanelKind::Emoji:
      return commit_emoji(state, index, services);
    case PanelKind::Clipboard:
      if (index >= state.clip_rows.size()) return nothing_committed();
      return finish_panel_with_commit(state, state.clip_rows[index].text, services);
    case PanelKind::Phrases:
      return commit_phrase_row(state, index, services);
    case PanelKind::None:
      break;
  }
  return {};
}

PanelOutcome commit_selected_entry(PanelState& state, const PanelServices& services) {
  switch (state.kind) {
    case PanelKind::Emoji:
      return commit_panel_entry(state, state.emoji ? state.emoji->selected : 0, services);
    case PanelKind::Clipboard:
      return commit_panel_entry(state, state.clip_selected, services);
    case PanelKind::Phrases:
      return commit_panel_entry(state, state.phrase_selected, services);
    case PanelKind::None:
      break;
  }
  return {};
}

}  // namespace tavn
