// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's own popup menu (tray, candidate context, status bar and language menus): a
// skinned layered list that opens beside an anchor, runs its own message loop until it closes and
// never takes the focus from the application the user types in. Keys reach it through a low-level
// keyboard hook, outside clicks are seen by a low-level mouse hook, and screen readers hear the
// highlighted item through accessible properties.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"

namespace tavn {

inline constexpr std::string_view kSelectionMenuClass = "TavnTypeSelectionMenu";

// What the hooks post to the menu window: a virtual key (wparam) to act on, and a wheel delta
// (wparam, the signed 16-bit value) to scroll by.
inline constexpr std::uint32_t kMenuKeyMessage = kWmApp + 82;
inline constexpr std::uint32_t kMenuWheelMessage = kWmApp + 83;

// Followed by a space and the error.
inline constexpr std::string_view kMenuPresentFailedWarning = "选择菜单提交失败";
// Followed by the error, without a space.
inline constexpr std::string_view kMenuAccessibilityUnavailableWarning = "选择菜单读屏属性不可用：";

enum class MenuStatus : std::uint8_t {
  Closed = 0,    // closed without a choice
  Chosen = 1,    // index names the item
  NotShown = 2,  // no items, a menu open already, or the window or keyboard hook could not be made
};

struct MenuOutcome {
  MenuStatus status = MenuStatus::Closed;
  std::optional<std::size_t> index;  // the chosen item, with Chosen only
  bool escaped = false;              // closed by the Escape key
  friend bool operator==(const MenuOutcome&, const MenuOutcome&) = default;
};

// Opens the menu beside anchor (screen pixels) and returns when it closes. current is the item
// that holds the current value (checked, and highlighted at the start); a separator is drawn before
// the item separator names. An index not below labels.size() counts as none. The interface
// language (its direction), skin, theme and app theme come from settings. One menu per thread.
MenuOutcome selection_menu_run(WindowHandle owner, WindowRect anchor, std::span<const std::string> labels,
                               std::optional<std::size_t> current, std::optional<std::size_t> separator,
                               const Settings& settings);

// The menu without a separator: the chosen index, or none (closed, escaped or not shown).
std::optional<std::size_t> show_selection_menu(WindowHandle owner, WindowRect anchor,
                                               std::span<const std::string> labels, const Settings& settings,
                                               std::optional<std::size_t> current);

}  // namespace tavn
