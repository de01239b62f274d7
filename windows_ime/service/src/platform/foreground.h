// SPDX-License-Identifier: Apache-2.0
#pragma once
// The foreground application as the quirks see it, from the window system: another program's
// foreground record, or this program's own active window.
#include <cstdint>
#include <optional>
#include <string>

namespace tavn {

// The lower-case file name of the foreground window's process, or nothing.
std::optional<std::string> foreground_process_image();

// The shell's user-notification state (3 a full-screen Direct3D application, 4 presentation
// mode), or nothing when it cannot be asked: the headless desktop has no shell to ask.
std::optional<int> user_notification_state();

// The window of the foreground thread that has the keyboard focus, or nothing when none has it
// or it cannot be asked.
std::optional<std::uint64_t> foreground_focus_window();

}  // namespace tavn
