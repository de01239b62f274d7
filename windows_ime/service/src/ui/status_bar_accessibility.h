// SPDX-License-Identifier: Apache-2.0
#pragma once
// What screen readers are told of the status bar's buttons. The bar is one layered window without
// child windows, so it hands out its own UI Automation tree: a tool-bar root with one button
// element per item on screen. A button's name is also its tooltip.
//
// UI Automation calls the elements from any thread. They all read one shared list that the bar
// rebuilds after each paint; every read and change of it holds its mutex, which is released
// before a message is posted or an event raised.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/status_bar_painter.h"
#include "platform/window_system/accessibility.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_types.h"
#include "shortcut/shortcut.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// The catalog text of the button, followed by its hot key in parentheses where it has one that is
// set; the batch recognition button says " (PDF)". An id the bar does not know reads as the mode
// button.
std::string status_bar_item_name(const UiTables& tables, const Shortcuts& shortcuts, std::uint8_t item,
                                 StatusBarVoice voice);

// WM_APP+171: invoke the button of the command index in wParam.
inline constexpr std::uint32_t kStatusBarInvokeMessage = kWmApp + 171;

inline constexpr char kStatusBarRootName[] = "Tavn Type";

// A button as the screen reader sees it: its rectangle in screen pixels.
struct StatusBarElement {
  std::string name;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool enabled = true;
  std::uint8_t item = 0;  // a StatusItemKind
};

// Shared by the bar's state and every element object; all fields under `mutex`.
struct StatusBarAccessibility {
  std::mutex mutex;
  std::vector<StatusBarElement> elements;  // by left edge
  std::string root_name = kStatusBarRootName;
  // The bar's rectangle, screen pixels.
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool alive = false;  // the bar shows
  std::uint8_t focus_item = kNoStatusItem;
};

// A new element object for the tool bar itself, or for the button of that id (kNoStatusItem for
// the root). Elements hold the list, so they answer after the bar has gone: offscreen and
// refusing commands.
AutomationProviderPtr create_root_provider(std::shared_ptr<StatusBarAccessibility> list, WindowHandle bar);
AutomationProviderPtr create_element_provider(std::shared_ptr<StatusBarAccessibility> list, WindowHandle bar,
                                              std::uint8_t item);

// After a paint: the elements of the items on screen (at the bar's position plus the painter's
// offsets) ordered by their left edge, the bar's rectangle and the focused item; the bar is alive.
// The voice button is disabled while its recognition finishes; when its name or enabling changed
// since the bar was last alive, the change is raised as a property event.
void update_status_bar_elements(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar,
                                const std::vector<StatusItem>& items, std::int32_t bar_x, std::int32_t bar_y,
                                std::uint32_t bar_width, std::uint32_t bar_height, const UiTables& tables,
                                const Shortcuts& shortcuts, StatusBarVoice voice, std::uint8_t focus_item);
// When the bar hides: not alive, nothing focused. The elements stay for clients that still hold them.
void mark_status_bar_elements_hidden(StatusBarAccessibility& list);

// Posts the message (kStatusBarFocusMessage or kStatusBarInvokeMessage) to the bar with the
// element's command index in wParam (0 for the root). UIA_E_ELEMENTNOTAVAILABLE while the bar is
// hidden or the button is not on it, UIA_E_ELEMENTNOTENABLED to invoke a disabled button, else
// S_OK or the posting's error.
HResult post_element_command(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar, std::uint8_t item,
                             std::uint32_t message);

// The focus moved to that button; failures are ignored.
void raise_status_bar_focus_event(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar,
                                  std::uint8_t item);

}  // namespace tavn
