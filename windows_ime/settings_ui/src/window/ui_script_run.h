// SPDX-License-Identifier: Apache-2.0
#pragma once
// The developer run of a ui-script against the real settings window on the headless window
// system: each command given as input a user would give, the window's messages run after each,
// a frame command writing the presented frame as a PNG, and the window closed at the end.
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "platform/window_system/message_loop.h"
#include "window/ui_script.h"

namespace tavn::settings_window {

// Plays on the calling thread, which owns window, and posts WM_CLOSE when done, also after a
// failure; the error names the frame that could not be written.
std::expected<void, std::string> play_ui_script(WindowHandle window, std::span<const UiCommand> commands,
                                                const std::filesystem::path& frames_dir);

}  // namespace tavn::settings_window
