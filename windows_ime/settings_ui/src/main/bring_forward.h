// SPDX-License-Identifier: Apache-2.0
#pragma once
// A running settings window brought in front of the user: restored when minimised, and made the
// foreground; while a modal dialog disables it, that dialog comes forward instead.
#include "platform/window_system/message_loop.h"

namespace tavn::settings_shell {

void bring_window_forward(WindowHandle window);

}  // namespace tavn::settings_shell
