// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the status bar does with the pointer and its buttons: hover and tooltips, presses and
// clicks, each button's action, the language menu, and dragging the bar with its stored position.
#include <cstdint>
#include <string_view>

#include "ui/status_bar_state.h"

namespace tavn {

// Followed by the error, without a space.
inline constexpr std::string_view kStatusBarOriginSaveWarning = "状态条位置落盘失败：";
inline constexpr std::string_view kInputLanguageSaveWarning = "保存输入语种失败：";
inline constexpr std::uint64_t kStatusBarNoticeSeconds = 3;
inline constexpr std::string_view kNoTargetNoticeKey = "msg.tr.no_target";
inline constexpr std::string_view kServiceDownNoticeKey = "msg.ctl.service_down";

// The bar's item of that id; null when the frame on screen has none.
const StatusItem* find_status_bar_item(const StatusBarState& state, std::uint8_t id);
// The item's rectangle on screen: the bar's position plus the rounded item rectangle.
WindowRect status_bar_item_screen_rect(const StatusBarState& state, const StatusItem& item);

// The first item whose rectangle holds the point (bar pixels); kNoStatusItem for none.
std::uint8_t status_bar_item_at(const StatusBarState& state, float x, float y);

void cancel_leave_tracking(StatusBarState& state);
// After the menu and a drag: hovered when the cursor is inside the visible bar, with leave
// tracking for the part it is over.
void refresh_hover_state(StatusBarState& state);
// A 3-second notice of the text; show_notice takes a catalog key of the interface language.
void show_status_bar_notice(const StatusBarState& state, std::string_view text);
void show_notice(const StatusBarState& state, std::string_view key);
// The tooltip for the hovered item while the bar is fully widened and nothing is pressed or
// dragged; hidden otherwise.
void refresh_status_bar_tooltip(StatusBarState& state);

// WM_MOUSEMOVE and WM_NCMOUSEMOVE, the point relative to the bar.
void status_bar_hover(StatusBarState& state, float x, float y, bool non_client);
// WM_MOUSELEAVE and WM_NCMOUSELEAVE.
void status_bar_leave(StatusBarState& state, bool non_client);
void status_bar_press(StatusBarState& state, float x, float y);
void status_bar_release(StatusBarState& state, float x, float y);
void status_bar_right_release(StatusBarState& state, float x, float y);

// A click on the item: its session action, tool, window or menu.
void activate_status_bar_item(StatusBarState& state, std::uint8_t item);

// WM_APP+77: runs the language menu beside the language button until it closes.
void run_status_bar_language_menu(StatusBarState& state, bool from_keyboard);

// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.
void status_bar_drag_start(StatusBarState& state);
void status_bar_drag_end(StatusBarState& state);

}  // namespace tavn
