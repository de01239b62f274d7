// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_pointer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "ocr/toolbar_click.h"
#include "platform/window_system/window_input.h"
#include "shared_state/popup.h"
#include "shared_state/ui_updates.h"
#include "ui/batch_ocr/batch_ocr_opener.h"
#include "ui/current_session.h"
#include "ui/settings_launch.h"
#include "ui/status_bar.h"
#include "ui/status_bar_keyboard.h"

namespace tavn {
namespace {

constexpr std::int32_t kClickSlop = 3;

bool cursor_inside(const StatusBarState& state) {
  const std::optional<WindowPoint> cursor = get_cursor_pos();
  return cursor && status_bar_rect(state).contains(*cursor);
}

bool near_press(const StatusBarState& state, const std::optional<WindowPoint>& cursor) {
  return cursor && std::abs(cursor->x - state.press_point.x) <= kClickSlop &&
         std::abs(cursor->y - state.press_point.y) <= kClickSlop;
}

void request_leave_tracking(StatusBarState& state, bool non_client) {
  const LeaveTracking wanted = non_client ? LeaveTracking::NonClient : LeaveTracking::Client;
  if (state.leave_tracking != wanted) cancel_leave_tracking(state);
  (void)track_mouse_event(kTmeLeave | (non_client ? kTmeNonClient : 0U), state.hwnd);
  state.leave_tracking = wanted;
}

std::string element_name(StatusBarAccessibility& list, std::uint8_t id) {
  std::lock_guard lock(list.mutex);
  for (const StatusBarElement& element : list.elements) {
    if (element.item == id) return element.name;
  }
  return {};
}

UiTables tables_of(const StatusBarState& state) {
  return ui_string_tables(state.settings ? state.settings->ui_language : UiLanguage::System);
}

void open_translation_window(StatusBarState& state, bool with_capture) {
  if (!state.ui) return;
  (void)queue_ui_update(*state.ui, 0, ui_command::OpenTranslationWindow{kTranslationMode, with_capture});
}

bool session_action(StatusBarState& state, std::string_view id) {
  if (!state.ui) return false;
  const std::optional<CurrentSessionInfo> current = current_session_info(*state.ui);
  return current && push_invoke_action(*state.ui, current->session, id);
}

bool tool_click(StatusBarState& state, InputTool tool, bool needs_session) {
  if (!state.ui) return false;
  const std::optional<CurrentSessionInfo> current = current_session_info(*state.ui);
  if (needs_session && !current) return false;
  return toolbar_click(*state.ui, tool, false, current ? current->host_window : 0);
}

}  // namespace

const StatusItem* find_status_bar_item(const StatusBarState& state, std::uint8_t id) {
  for (const StatusItem& item : state.items) {
    if (static_cast<std::uint8_t>(item.kind) == id) return &item;
  }
  return nullptr;
}

WindowRect status_bar_item_screen_rect(const StatusBarState& state, const StatusItem& item) {
  const auto round = [](float v) { return static_cast<std::int32_t>(std::lround(v)); };
  return {state.x + round(item.x), state.y + round(item.y), state.x + round(item.x + item.width),
          state.y + round(item.y + item.height)};
}

std::uint8_t status_bar_item_at(const StatusBarState& state, float x, float y) {
  for (const StatusItem& item : state.items) {
    if (x >= item.x && x < item.x + item.width && y >= item.y && y < item.y + item.height) {
      return static_cast<std::uint8_t>(item.kind);
    }
  }
  return kNoStatusItem;
}

void refresh_hover_state(StatusBarState& state) {
  cancel_leave_tracking(state);
  const std::optional<WindowPoint> cursor = get_cursor_pos();
  if (!state.visible || !cursor || !status_bar_rect(state).contains(*cursor)) {
    state.hovered = false;
    return;
  }
  state.hovered = true;
  const float rx = static_cast<float>(cursor->x - state.x);
  const float ry = static_cast<float>(cursor->y - state.y);
  request_leave_tracking(state, state.drag_handle && state.drag_handle->contains(rx, ry));
}

void show_status_bar_notice(const StatusBarState& state, std::string_view text) {
  if (state.ui) show_timed_notice(state.ui, std::string(text), kStatusBarNoticeSeconds);
}

void show_notice(const StatusBarState& state, std::string_view key) {
  show_status_bar_notice(state, ui_text(tables_of(state), key));
}

void cancel_leave_tracking(StatusBarState& state) {
  if (state.leave_tracking == LeaveTracking::None) return;
  const std::uint32_t kind = state.leave_tracking == LeaveTracking::NonClient ? kTmeNonClient : 0U;
  (void)track_mouse_event(kTmeCancel | kTmeLeave | kind, state.hwnd);
  state.leave_tracking = LeaveTracking::None;
}

void refresh_status_bar_tooltip(StatusBarState& state) {
  const StatusItem* item = find_status_bar_item(state, state.hover_item);
  if (item == nullptr || state.anim_value < 1.0F || state.hover_item == state.tooltip_item ||
      state.pressed_item != kNoStatusItem || state.dragging) {
    tooltip_hide(state.tooltip);
    return;
  }
  tooltip_show(state.tooltip, state.hwnd, status_bar_item_screen_rect(state, *item), element_name(*state.provider, state.hover_item),
               state.tool_colors, state.dpi);
}

void status_bar_hover(StatusBarState& state, float x, float y, bool non_client) {
  if (!state.visible) return;
  state.hovered = true;
  request_leave_tracking(state, non_client);
  if (!state.expanded_target) {
    status_bar_update(state);
    return;
  }
  bool changed = false;
  if (state.pressed_item != kNoStatusItem) {
    const std::optional<WindowPoint> cursor = get_cursor_pos();
    if (!near_press(state, cursor)) {
      state.pressed_item = kNoStatusItem;
      changed = true;
    }
  }
  const std::uint8_t item = status_bar_item_at(state, x, y);
  if (item != state.hover_item) {
    state.hover_item = item;
    state.tooltip_item = kNoStatusItem;
    changed = true;
  }
  if (changed) status_bar_update(state);
  refresh_status_bar_tooltip(state);
}

void status_bar_leave(StatusBarState& state, bool non_client) {
  if ((non_client && state.leave_tracking == LeaveTracking::NonClient) ||
      (!non_client && state.leave_tracking == LeaveTracking::Client)) {
    state.leave_tracking = LeaveTracking::None;
  }
  state.hovered = cursor_inside(state);
  state.pressed_item = kNoStatusItem;
  tooltip_hide(state.tooltip);
  state.tooltip_item = state.hover_item = kNoStatusItem;
  status_bar_update(state);
}

void status_bar_press(StatusBarState& state, float x, float y) {
  if (!state.visible) return;
  tooltip_hide(state.tooltip);
  state.tooltip_item = state.hover_item;
  end_keyboard_navigation(state);
  state.pressed_item = kNoStatusItem;
  const std::uint8_t hit = status_bar_item_at(state, x, y);
  state.hovered = true;
  const std::optional<WindowPoint> cursor = get_cursor_pos();
  if (!cursor) return;
  state.press_point = *cursor;
  status_bar_update(state);
  state.pressed_item = hit;
  // A press on the mode button before the bar has fully widened meant the collapsed bar's menu.
  const bool widening = hit == static_cast<std::uint8_t>(StatusItemKind::Label) && state.anim_value < 1.0F;
  state.pressed_action = widening ? kNoStatusItem : hit;
  status_bar_update(state);
}

void status_bar_release(StatusBarState& state, float x, float y) {
  if (!state.visible) return;
  const std::uint8_t hit = status_bar_item_at(state, x, y);
  const bool click = state.pressed_item != kNoStatusItem && near_press(state, get_cursor_pos()) &&
                     hit == state.pressed_item;
  const std::uint8_t action = state.pressed_action;
  state.pressed_item = kNoStatusItem;
  status_bar_update(state);
  if (!click) return;
  if (action == kNoStatusItem) {
    (void)post_message(state.hwnd, kStatusBarLanguageMenuMessage, 0, 0);
  } else {
    activate_status_bar_item(state, action);
  }
}

void status_bar_right_release(StatusBarState& state, float x, float y) {
  if (!state.visible) return;
  tooltip_hide(state.tooltip);
  state.tooltip_item = state.hover_item;
  const std::uint8_t hit = status_bar_item_at(state, x, y);
  if (hit == static_cast<std::uint8_t>(StatusItemKind::Label) ||
      hit == static_cast<std::uint8_t>(StatusItemKind::LanguageMenu)) {
    (void)post_message(state.hwnd, kStatusBarLanguageMenuMessage, 0, 0);
  }
}

void activate_status_bar_item(StatusBarState& state, std::uint8_t item) {
  switch (static_cast<StatusItemKind>(item)) {
    case StatusItemKind::LanguageMenu:
      (void)post_message(state.hwnd, kStatusBarLanguageMenuMessage, 0, 0);
      return;
    case StatusItemKind::Label:
      if (!session_action(state, "toggle_lang")) show_notice(state, kNoTargetNoticeKey);
      return;
    case StatusItemKind::Punctuation:
      if (!session_action(state, "punct")) show_notice(state, kNoTargetNoticeKey);
      return;
    case StatusItemKind::Emoji:
      if (!session_action(state, "emoji")) show_notice(state, kNoTargetNoticeKey);
      return;
    case StatusItemKind::Phrases:
      if (!session_action(state, "phrases")) show_notice(state, kNoTargetNoticeKey);
      return;
    case StatusItemKind::Voice:
      if (!tool_click(state, InputTool::voice, true)) show_notice(state, kNoTargetNoticeKey);
      return;
    case StatusItemKind::ScreenOcr:
      if (!tool_click(state, InputTool::ocr, false)) open_translation_window(state, true);
      return;
    case StatusItemKind::DocumentOcr:
      if (!state.store || !open_batch_ocr_window(state.store, {})) show_notice(state, kServiceDownNoticeKey);
      return;
    case StatusItemKind::Translate:
      if (!session_action(state, "translate")) open_translation_window(state, false);
      return;
    case StatusItemKind::Settings:
      start_settings_page({});
      return;
  }
}

}  // namespace tavn
