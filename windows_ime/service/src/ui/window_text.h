// SPDX-License-Identifier: Apache-2.0
#pragma once
// Setting a window's text only when it changes, so that a refresh that changes nothing repaints
// nothing.
#include <string_view>

#include "platform/window_system/message_loop.h"

namespace tavn {

// False when the window already reads text byte for byte (nothing is sent); otherwise the text is
// set, the window invalidated without erasing, and true.
bool set_window_text_if_changed(WindowHandle window, std::string_view text);

}  // namespace tavn
