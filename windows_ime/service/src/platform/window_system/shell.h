// SPDX-License-Identifier: Apache-2.0
#pragma once
// The shell around the windows: notification-area icons as Shell_NotifyIconW keeps them, and
// SPI_GETCLIENTAREAANIMATION. The shell's other records (DWM attributes, fonts, icons and cursors,
// a module's icon pictures) have their own headers, included here so one include gives the whole
// shell.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/module_icons.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_fonts.h"

namespace tavn {

// One icon of the notification area, named by its owner window and id (NOTIFYICONDATAW's hWnd
// and uID). Headless nothing is shown; the record is what a test reads and clicks.
struct TrayIcon {
  WindowHandle owner;
  std::uint32_t id = 0;
  std::uint32_t callback_message = 0;  // 0: no NIF_MESSAGE, clicks tell nobody
  std::string tip;
  std::string icon;  // the name of the icon it shows
  friend bool operator==(const TrayIcon&, const TrayIcon&) = default;
};

// NIM_ADD: false when the owner is gone or the (owner, id) has an icon already.
bool notify_icon_add(const TrayIcon& icon);
// NIM_MODIFY: replaces the icon's message, tip and picture; false for an unknown (owner, id).
bool notify_icon_modify(const TrayIcon& icon);
// NIM_DELETE: false for an unknown (owner, id).
bool notify_icon_delete(WindowHandle owner, std::uint32_t id);

// The icons in the order they were added. The icons of a window that is gone are dropped here
// and by every other call above, as the shell drops them when it next looks.
std::vector<TrayIcon> tray_icons();

// The user clicks an icon: its callback message is posted to the owner with wparam the id and
// lparam the mouse message (kWmLButtonUp, kWmRButtonUp, ...), as the default notification version
// sends it. False for an unknown icon or one without a callback message.
bool click_tray_icon(WindowHandle owner, std::uint32_t id, std::uint32_t mouse_message);

// SPI_GETCLIENTAREAANIMATION: on unless a test turns it off.
bool client_area_animation();
void set_client_area_animation(bool on);

}  // namespace tavn
