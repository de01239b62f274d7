// SPDX-License-Identifier: Apache-2.0
#pragma once
// The work of every pending action kind whose work this program has, registered with the
// dispatcher once the window's sources are known.
#include <filesystem>

namespace tavn::settings_window {

void install_action_works(const std::filesystem::path& settings_path);

}  // namespace tavn::settings_window
