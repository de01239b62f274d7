// SPDX-License-Identifier: Apache-2.0
#pragma once
// Building the window's state at WM_CREATE, storing it in the thread's cell and dropping it at
// WM_DESTROY.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "gfx/font_store.h"
#include "platform/registry.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Where a new state reads its settings and client configuration, how it asks for the apps' light
// or dark mode, and how it makes its fonts.
struct WindowStateSources {
  std::filesystem::path settings_path;
  std::filesystem::path client_config_path;
  AppsTheme (*read_apps_theme)() = read_apps_use_light_theme;
  std::function<FontStore()> make_fonts;
};

// The program's: the data root's files and the installation's fonts.
WindowStateSources program_state_sources();
// What WM_CREATE builds with: the program's unless replaced (a test's folders and fonts).
WindowStateSources window_state_sources();
void replace_window_state_sources(std::optional<WindowStateSources> sources);

// max(dpi, 96) / 96.
float scale_for_dpi(std::uint32_t dpi);

// Reads settings.json under its lock (the defaults when it cannot be read), publishes its offline
// mode process-wide, takes the palette from its skin, light or dark mode and app theme, loads the
// page data, builds the pages and opens target when one is given.
SettingsWindowState create_window_state(std::uint32_t dpi, std::optional<std::string_view> target,
                                        const WindowStateSources& sources);

// Stores the record in the thread's cell, tearing down one that is there first.
void install_window_state(SettingsWindowState state);
// Drops the thread's record; its fonts, brush and a still recorded drop registration go with it.
void discard_window_state();

}  // namespace tavn::settings_window
