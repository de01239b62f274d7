// SPDX-License-Identifier: Apache-2.0
#pragma once
// The programs that show a window now, one entry per executable name, for the English-apps list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_window {

struct RunningApp {
  std::string display_name;  // the executable's file name as the system reports it
  std::string key;           // display_name with its ASCII letters in lower case
  friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

// What the list needs of one top-level window.
struct TopLevelWindowFacts {
  bool visible = false;
  std::string title;
  std::uint32_t ex_style = 0;
  std::int64_t process = 0;
};

// Where the windows and their programs come from: the window system, or what a test scripts.
struct RunningWindowSource {
  std::function<std::vector<TopLevelWindowFacts>()> windows;
  std::function<std::optional<std::filesystem::path>(std::int64_t process)> image_path;
  std::int64_t own_process = 0;
};

// Visible, titled windows that are no tool windows and belong to another process; a window whose
// image cannot be read, or whose file name is not UTF-8, is skipped. The first window of a key
// wins; the entries in ascending byte order of their keys.
std::vector<RunningApp> collect_running_apps(const RunningWindowSource& source);

// The window system's top-level windows and their owners' images.
RunningWindowSource window_system_source();

std::vector<RunningApp> list_running_apps();

}  // namespace tavn::settings_window
