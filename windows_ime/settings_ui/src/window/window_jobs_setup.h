// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything the window does with its jobs' results and its actions' works, registered in one
// step: by the window when it starts and by the developer pictures that run the window's jobs.
#include <filesystem>

namespace tavn::settings_window {

void install_window_jobs(const std::filesystem::path& settings_path);

}  // namespace tavn::settings_window
