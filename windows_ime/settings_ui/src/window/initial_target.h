// SPDX-License-Identifier: Apache-2.0
#pragma once
// The navigation target the program was started with, stored once before the window exists and
// read by WM_CREATE; a target offered after the first is dropped.
#include <optional>
#include <string>

namespace tavn::settings_window {

// True when this target was stored; false when one was stored before.
bool store_initial_target(std::optional<std::string> target);
std::optional<std::string> initial_target();

}  // namespace tavn::settings_window
