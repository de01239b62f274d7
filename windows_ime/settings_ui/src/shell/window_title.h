// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's title bar text.
#include <string>

namespace tavn::settings_shell {

// "app.settings_title" in the interface language the program set last.
std::string settings_window_title();

}  // namespace tavn::settings_shell
