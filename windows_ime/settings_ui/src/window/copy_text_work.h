// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dispatcher's work that puts a text on the clipboard for the settings window: the runtime
// information, a clipboard row, a translation or an offline capture result.
#include "platform/window_system/message_loop.h"
#include "window/action_dispatch.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// Success shows the action's done message; a failure the clipboard's error text.
ToastResult copy_text_work(WindowHandle window, const pending::CopyText& copy);

void install_copy_text_work();

}  // namespace tavn::settings_window
