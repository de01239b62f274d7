// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the works that change a data file of the window's folder share: the folder, read from the
// state for that step only, and the page brought up to date after the change.
#include <filesystem>
#include <optional>

namespace tavn::settings_window {

// The folder of settings.json, whose data files the pages show; none without a window state.
std::optional<std::filesystem::path> window_data_dir();

// Takes the state (exclusive) and runs reload_page_data and refresh_page; nothing without a state.
void reload_window_page();

}  // namespace tavn::settings_window
