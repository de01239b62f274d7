// SPDX-License-Identifier: Apache-2.0
#pragma once
// Carrying out what the caption buttons' machine answered, once the window state is released:
// capturing the mouse and tracking its leave send messages back to the procedure.
#include "platform/window_system/message_loop.h"
#include "window/caption_buttons.h"

namespace tavn::settings_window {

void apply_caption_response(WindowHandle window, const CaptionResponse& response);

}  // namespace tavn::settings_window
