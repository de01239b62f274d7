// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the settings window's benchmarks that save share: a folder of their own on tmpfs for
// settings.json, and the window's state made over it as WM_CREATE makes it, with every Debian
// font, laid out at 1000 × 720 and scale 1 on the page asked for.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "debian_font_folders.h"
#include "window/page_navigation.h"
#include "window/window_state_setup.h"

namespace tavn {

// A folder of its own under /dev/shm (the temporary folder where there is none), gone at the end.
class TmpfsFolder {
 public:
  explicit TmpfsFolder(std::string_view name) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    path_ = base / ("tavn-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TmpfsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TmpfsFolder(const TmpfsFolder&) = delete;
  TmpfsFolder& operator=(const TmpfsFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The sources stay installed for what the benchmark's window procedure makes; the caller puts
// them back with replace_window_state_sources(std::nullopt).
inline settings_window::SettingsWindowState bench_window_state(const std::filesystem::path& folder,
                                                               std::string_view page) {
  const settings_window::WindowStateSources sources{
      .settings_path = folder / "settings.json",
      .client_config_path = folder / "client-config.json",
      .read_apps_theme = [] { return AppsTheme{true, 1}; },
      .make_fonts = [] { return debian_font_store(); },
  };
  settings_window::replace_window_state_sources(sources);
  settings_window::SettingsWindowState state = settings_window::create_window_state(96, page, sources);
  state.client_width = 1000;
  state.client_height = 720;
  settings_window::relayout(state);
  return state;
}

}  // namespace tavn
