// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's handle for the other threads of the process (the job threads post their
// results to it): set from WM_CREATE until WM_DESTROY, none outside that span.
#include <optional>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_window {

void publish_settings_window(WindowHandle window);
void clear_published_settings_window();
std::optional<WindowHandle> published_settings_window();

}  // namespace tavn::settings_window
