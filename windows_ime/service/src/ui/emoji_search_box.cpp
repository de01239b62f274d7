// SPDX-License-Identifier: Apache-2.0
// The emoji window's search box and what changes the panel from it: typing searches, keys move
// the selection or pick it (but not while an input method composes in the box), the tabs switch
// the cells, a picked cell closes the panel with it.
#include <utility>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "ui/emoji_window.h"
#include "ui/emoji_window_steps.h"
#include "ui/panel_commit.h"
#include "ui/panel_keys.h"
#include "ui/text_edit.h"

namespace tavn {
namespace {

std::intptr_t to_previous(EmojiWindowState& state, WindowHandle window, std::uint32_t message,
                          std::uintptr_t wparam, std::intptr_t lparam) {
  if (!state.old_search_box_proc) return def_window_proc(window, message, wparam, lparam);
  return call_window_proc(state.old_search_box_proc, window, message, wparam, lparam);
}

// The keys the panel takes from the box: true when the key was eaten.
bool panel_took_key(EmojiWindowState& state, std::uint32_t key) {
  switch (key) {
    case kVkReturn: {
      PanelOutcome outcome = commit_selected_entry(state.panel, state.services);
      if (outcome.commit) close_emoji_panel(state, std::move(outcome.commit), true);
      return true;
    }
    case kVkEscape:
      close_emoji_panel(state, std::nullopt, true);
      return true;
    case kVkLeft:
    case kVkRight:
      // Without Ctrl they move the box's caret.
      if (get_key_state(kVkControl) >= 0) return false;
      [[fallthrough]];
    case kVkPageUp:
    case kVkPageDown:
    case kVkUp:
    case kVkDown:
      (void)panel_key(state.panel, key, state.services);
      state.reveal_selected = true;
      render_emoji_window(state);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::intptr_t emoji_search_edit_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam) {
  EmojiWindowState* state = emoji_state_of(window);
  if (state == nullptr) return def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case kWmImeStartComposition:
      state->composing = true;
      break;
    case kWmImeEndComposition:
      state->composing = false;
      break;
    case kWmKeyDown:
      if (state->visible && !state->composing && panel_took_key(*state, static_cast<std::uint32_t>(wparam))) return 0;
      break;
    case kWmPaint: {
      const std::intptr_t result = to_previous(*state, window, message, wparam, lparam);
      draw_edit_hint(window, state->hint, tool_color(state->palette, kSearchHintColour));
      return result;
    }
    default:
      break;
  }
  return to_previous(*state, window, message, wparam, lparam);
}

void clear_search_box(EmojiWindowState& state) {
  state.suppress_change = true;
  (void)set_edit_text(state.search_box, u"");
  state.suppress_change = false;
}

void select_emoji_tab(EmojiWindowState& state, std::uint64_t position) {
  if (state.panel.emoji) {
    EmojiView& view = *state.panel.emoji;
    const std::vector<EmojiTab> tabs = emoji_tabs(view.groups);
    if (position < tabs.size()) {
      view.tab = tabs[position];
      view.query.clear();
      view.selected = 0;
      emoji_items(view, state.services.emoji);
    }
  }
  state.scroll = 0.0F;
  state.hovered_cell.reset();
  clear_search_box(state);
  render_emoji_window(state);
}

void commit_emoji_at(EmojiWindowState& state, std::uint64_t cell) {
  PanelOutcome outcome = commit_panel_entry(state.panel, cell, state.services);
  if (outcome.commit) close_emoji_panel(state, std::move(outcome.commit), true);
}

void on_emoji_search_changed(EmojiWindowState& state) {
  if (!state.visible || state.suppress_change) return;
  const std::string text = window_text(state.search_box);
  if (state.panel.emoji && text != state.panel.emoji->query) {
    EmojiView& view = *state.panel.emoji;
    view.query = text;
    view.selected = 0;
    emoji_items(view, state.services.emoji);
    state.scroll = 0.0F;
    state.hovered_cell.reset();
  }
  render_emoji_window(state);
}

}  // namespace tavn
