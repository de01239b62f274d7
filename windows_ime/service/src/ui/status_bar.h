// SPDX-License-Identifier: Apache-2.0
#pragma once
// The floating status bar: shown while this input method types where the user is, collapsed to
// its mode button until the pointer, the keyboard navigation, its menu, a drag or a voice input
// widens it, dragged anywhere and snapped to the work area's edges. Everything runs on the UI
// thread; the host window's repaint updates it, and so do its own messages and timer.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "ui/status_bar_state.h"

namespace tavn {

inline constexpr std::string_view kStatusBarClass = "TavnTypeStatusBar";
inline constexpr std::string_view kStatusBarTitle = "Tavn Type Status";
// WM_APP+77: the language menu; wParam 1 when keyboard navigation opened it.
inline constexpr std::uint32_t kStatusBarLanguageMenuMessage = kWmApp + 77;
// Followed by one space and the error.
inline constexpr std::string_view kStatusBarPresentFailedError = "状态条提交失败";

// A hidden, unplaced bar without items that repaints at its first update. fonts is the UI
// thread's store, which outlives the bar.
std::unique_ptr<StatusBarState> new_status_bar_state(WindowHandle bar, std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> store, FontStore* fonts);

// Visibility, widening, frame and placement from the settings and the current session; paints and
// presents only when something the frame is drawn from changed.
void status_bar_update(StatusBarState& state);

// Widened at once, without the animation, and repainted: for the keyboard and the menu.
void expand_status_bar_at_once(StatusBarState& state);

// The collapsed frame of the inputs on screen at the bar's DPI now (painted when the cache holds
// another): refreshes collapsed_width and collapsed_height. False when it cannot be painted.
bool measure_collapsed_frame(StatusBarState& state);

// Stops the widening animation and its timer.
void stop_status_bar_animation(StatusBarState& state);

// The bar's rectangle on screen as it stands now.
WindowRect status_bar_rect(const StatusBarState& state);

// The procedure of TavnTypeStatusBar windows.
std::intptr_t status_bar_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam);

}  // namespace tavn
