// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open menu's record, kept in its window's GWLP_USERDATA, and what the window does with it:
// its procedure (mouse, keys and wheel forwarded by the hooks), scrolling a row into view and
// repainting. selection_menu_run owns the record for as long as the menu is open.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/selection_menu.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "ui/selection_menu_access.h"

namespace tavn {

struct MenuState {
  std::optional<std::size_t> current;    // checked
  std::optional<std::size_t> highlight;  // hovered or moved to with the keys
  std::optional<std::size_t> result;     // the item chosen
  std::vector<std::string> labels;       // as given; the layout holds them as painted
  MenuLayout layout;
  ToolWindowColors colors;
  MenuAccessibility accessibility;
  WindowHandle window;
  WindowPoint position;  // the window's top-left on the screen: the card less the shadow margin
  float scroll = 0.0F;   // content pixels scrolled off the top
  bool pressed = false;  // the left button went down on a row
  bool tracking = false; // WM_MOUSELEAVE asked for
  bool escaped = false;
  bool done = false;
};

// The record of a menu window; null for another window or once the menu lets go of it.
MenuState* menu_state_of(WindowHandle window);

// The scroll that shows item i whole, starting from scroll (the separator above it included), kept
// inside 0..content height − view. An item out of range keeps the scroll, kept inside.
float menu_scroll_into_view(const MenuState& state, std::size_t i, float scroll);

// Paints the rows in the state's highlight, press, check and scroll and presents them at the
// window's position; a failure is logged at WARN and leaves the previous picture.
void menu_repaint(const MenuState& state);

// Tells screen readers of the highlighted item: its name, the menu-item role and the focused state
// (checked too for the current item), then the focus event. Nothing without the accessible-property
// service or a highlight.
void menu_announce_item(const MenuState& state);

std::intptr_t selection_menu_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam);

}  // namespace tavn
