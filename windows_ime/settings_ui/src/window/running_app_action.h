// SPDX-License-Identifier: Apache-2.0
#pragma once
// The AddRunningApp work: a menu of the programs that show a window, over the "apps.running" row,
// and the chosen program added to the English-apps list.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "window/action_dispatch.h"
#include "window/running_apps.h"

namespace tavn::settings_window {

// The menu's answer: the chosen index, or none when it was dismissed.
using RunningAppMenu = std::function<std::optional<std::size_t>(
    WindowHandle owner, WindowRect anchor, std::span<const std::string> labels, const Settings& settings)>;

// The program appended to win_english_apps by its key (the list holds lower-case file names)
// unless it is there already, saved either way: "msg.saved" in texts, or the save's error.
ToastResult save_with_english_app(SettingsWindowState& state, const std::string& program, const UiTables& texts);

// None when the row is not on the current page or not laid out, or the menu was dismissed.
std::optional<ToastResult> add_running_app_work(WindowHandle window,
                                                const std::function<std::vector<RunningApp>()>& list,
                                                const RunningAppMenu& menu);

// The work over the window system's programs and the popup selection menu.
void register_running_app_work();

}  // namespace tavn::settings_window
