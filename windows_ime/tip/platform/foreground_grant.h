// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the input channel asks of the window system: whether the application is in the
// foreground, letting the service take it, and the window the user types in.
#include <cstdint>

namespace tavn::tip {

bool foreground_window_is_this_process();
// The service may then bring its own window to the front.
void allow_foreground_for(std::uint32_t process_id);
// The window with the keyboard focus on the calling thread, 0 when none has it.
std::uint64_t keyboard_focus_window();

}  // namespace tavn::tip
