// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_keyboard.h"

#include <string>

#include "platform/window_system/window_types.h"
#include "ui/current_session.h"
#include "ui/status_bar.h"
#include "ui/status_bar_items.h"
#include "ui/status_bar_navigation.h"
#include "ui/status_bar_pointer.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

void install_hooks(StatusBarState& state) {
  if (state.nav_hooks_installed) return;
  std::optional<std::uint64_t> session;
  if (state.ui) {
    if (const auto current = current_session_info(*state.ui)) session = current->session;
  }
  if (const auto error = install_nav_hooks(state.hwnd, state.ui, status_bar_rect(state), session)) {
    ui_log().write(LogLevel::Warn, std::string(kNavigationStartFailedWarning) + *error);
    return;
  }
  state.nav_hooks_installed = true;
}

void open_menu_from_keyboard(StatusBarState& state) {
  remove_nav_hooks(state);
  (void)post_message(state.hwnd, kStatusBarLanguageMenuMessage, 1, 0);
}

}  // namespace

void start_keyboard_navigation(StatusBarState& state, std::uint8_t item) {
  if (!state.visible) return;
  state.keyboard_nav = true;
  expand_status_bar_at_once(state);
  if (find_status_bar_item(state, item) != nullptr) {
    state.focus_item = item;
  } else {
    state.focus_item = state.items.empty() ? kNoStatusItem : static_cast<std::uint8_t>(state.items.front().kind);
  }
  state.hover_item = kNoStatusItem;
  install_hooks(state);
  state.force_repaint = true;
  status_bar_update(state);
  if (state.focus_item != kNoStatusItem) raise_status_bar_focus_event(state.provider, state.hwnd, state.focus_item);
}

void end_keyboard_navigation(StatusBarState& state) {
  remove_nav_hooks(state);
  state.keyboard_nav = false;
  state.focus_item = kNoStatusItem;
  state.force_repaint = true;
  status_bar_update(state);
}

void remove_nav_hooks(StatusBarState& state) {
  (void)remove_nav_hooks_of(state.hwnd);
  state.nav_hooks_installed = false;
}

void focus_status_bar_command(StatusBarState& state, std::uintptr_t index) {
  const std::optional<StatusItemKind> item = status_item_of_command(index);
  start_keyboard_navigation(state, item ? static_cast<std::uint8_t>(*item) : kNoStatusItem);
}

void invoke_status_bar_command(StatusBarState& state, std::uintptr_t index) {
  const std::optional<StatusItemKind> item = status_item_of_command(index);
  if (!item) return;
  const auto id = static_cast<std::uint8_t>(*item);
  if (*item == StatusItemKind::LanguageMenu && state.keyboard_nav && state.focus_item == id) {
    open_menu_from_keyboard(state);
    return;
  }
  end_keyboard_navigation(state);
  if (state.visible) activate_status_bar_item(state, id);
}

void status_bar_navigation_key(StatusBarState& state, std::uint32_t virtual_key, bool shift) {
  if (!state.keyboard_nav) return;
  if (virtual_key == kVkReturn || virtual_key == kVkSpace) {
    const std::uint8_t focused = state.focus_item;
    if (focused == kNoStatusItem) return;
    if (focused == static_cast<std::uint8_t>(StatusItemKind::LanguageMenu)) {
      open_menu_from_keyboard(state);
      return;
    }
    end_keyboard_navigation(state);
    activate_status_bar_item(state, focused);
    return;
  }
  if (virtual_key == kVkEscape) {
    end_keyboard_navigation(state);
    return;
  }
  if (const auto next = next_nav_item(state.items, state.focus_item, virtual_key, shift)) {
    start_keyboard_navigation(state, static_cast<std::uint8_t>(*next));
  }
}

}  // namespace tavn
