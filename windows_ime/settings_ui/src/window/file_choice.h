#pragma once
// One file chosen in the common open or save dialog over the settings window, proposed at the
// desktop under the action's default name.
#include <filesystem>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "window/action_prompts.h"

namespace tavn::settings_window {

// None when the dialog was cancelled or failed.
std::optional<std::filesystem::path> choose_file(WindowHandle owner, const FileDialogPrompt& prompt);

}  // namespace tavn::settings_window
