// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keyboard focus among the controls the window draws itself: the focus list in tab order, the
// stable ids that name its entries across rebuilds, the keys the message loop hands over, and
// scrolling the focused item into view.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "text_catalog/ui_strings.h"
#include "window/window_state.h"

namespace tavn::settings_window {

struct FocusTarget {
  bool text_field = false;
  WindowHandle field_window{};
  bool tip = false;
  std::uint64_t tip_row = 0;
  // None for a tip entry.
  std::optional<settings_layout::HitItem> item;
  std::string id;
  settings_layout::Rect rect;
  friend bool operator==(const FocusTarget&, const FocusTarget&) = default;
};

// The rows of the current page (or open sheet); null when the page index is not valid.
const std::vector<settings_model::PageRow>* current_page_rows(const SettingsWindowState& state);

// Empty when the current page index is not valid.
std::vector<FocusTarget> focus_targets(const SettingsWindowState& state);

// None when the item's page or row is not valid.
std::optional<std::string> item_focus_id(const SettingsWindowState& state, const settings_layout::HitItem& item);

// The first entry with that id at or after from.
std::optional<std::size_t> find_focus_target(std::span<const FocusTarget> targets, std::string_view id,
                                             std::size_t from = 0);
std::optional<FocusTarget> focus_target_by_id(const SettingsWindowState& state, std::string_view id);

// Scrolls the page or the inner list so that rect shows; answers the page scroll offset.
float scroll_into_view(SettingsWindowState& state, const settings_layout::Rect& rect);

// Moves the phrase at index by step (−1 or +1) among those of the same pin state; a toast when
// it cannot.
std::optional<std::string> move_phrase_by_key(SettingsWindowState& state, const UiTables& texts, std::int64_t index,
                                              std::int64_t step);
// After a move and the rebuild of the page: the focus goes to the drag handle of the row that now
// shows the phrase at that index. False when no row of the page shows it.
bool focus_follows_phrase(SettingsWindowState& state, std::uint64_t phrase_index);

enum class NavKey : std::uint8_t { Tab, Enter, Space, Left, Up, Right, Down };
std::optional<NavKey> nav_key_of(std::uintptr_t virtual_key);

// What a handled key leaves for the loop to do once the state is released.
struct NavOutcome {
  bool handled = false;
  // Tab moved the focus: this window takes the Win32 focus.
  std::optional<WindowHandle> focus_window;
  // The pending actions run (every handled key but Tab).
  bool run_actions = false;
};

// The key's handling on the borrowed state; addressed_to is the window the key message was for.
NavOutcome handle_nav_key(SettingsWindowState& state, NavKey key, WindowHandle addressed_to, WindowHandle main_window,
                          bool shift);

// The loop's step for Tab, Enter, Space and the arrows: true when the key was handled and must not
// be dispatched.
bool navigate_by_key(WindowHandle main_window, const WindowMessage& message);

}  // namespace tavn::settings_window
