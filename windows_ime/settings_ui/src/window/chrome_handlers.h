// SPDX-License-Identifier: Apache-2.0
#pragma once
// The handlers that touch only the window's chrome: its title, the caption buttons' hover and
// commands, a DPI change, the text fields' colours, the pointer leaving and a rewritten
// client-config.json.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_painting.h"
#include "window/caption_buttons.h"

namespace tavn::settings_window {

// "app.settings_title" in the settings' interface language, while the window is published; a
// failure leaves the class title.
void set_window_title(WindowHandle window);

// The new scale; the text fields' font and the kept frame are dropped and the page laid out again.
void on_dpi_changed(std::uint32_t dpi);

// WM_CTLCOLOREDIT: the field colours set on the context and the brush to paint with; none while
// the state is held or absent, or when no brush could be made (the default colours then).
std::optional<std::intptr_t> edit_colors(DeviceContext dc);

// WM_MOUSELEAVE: a hovered dialog button or a tip the pointer showed is cleared; true when so.
bool on_pointer_leave();

// WM_NCMOUSEMOVE away from the buttons: the hover is cleared unless a button is held.
void reset_caption_hover(WindowHandle window);

// Posts the button's system command: minimize; restore while zoomed, else maximize; close.
void caption_command(WindowHandle window, CaptionButton button);

// A shortcut row's key is being recorded; false while the state is held or absent.
bool recording_active();

// WM_APP+44: reads whether client-config.json offers the offline feature; true when the pages
// were rebuilt and the window should refresh.
bool on_client_config_changed();

}  // namespace tavn::settings_window
