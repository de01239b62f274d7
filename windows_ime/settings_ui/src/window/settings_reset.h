// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every setting back to its default, written through the settings file's transaction, and the
// action that asks for it: the reset, the window brought in line with the file, its title retold.
#include <filesystem>

#include "window/action_dispatch.h"

namespace tavn::settings_window {

// "msg.reset_done" in the process's interface language, or the transaction's error.
ToastResult reset_settings_to_defaults(const std::filesystem::path& settings_path);

// The work of the confirmed ResetDefaults action over the settings file at that path.
std::optional<ToastResult> reset_defaults_work(WindowHandle window, const std::filesystem::path& settings_path);

}  // namespace tavn::settings_window
