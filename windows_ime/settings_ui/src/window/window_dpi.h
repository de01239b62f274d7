// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's DPI: GetDpiForWindow, looked up by name so that the program still runs on
// systems without it, else the screen's LOGPIXELSX, else 96.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/system_library.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kBaseDpi = 96;

// LoadLibraryA of a system library; none when it cannot be loaded. The library stays loaded (each
// call takes one more reference), as the entry points taken from it are kept.
std::optional<ModuleHandle> load_system_library(std::string_view name);

// GetDpiForWindow's answer when the entry exists and answers non-zero; otherwise LOGPIXELSX of the
// screen; 96 when the screen's context cannot be had or answers below 1.
std::uint32_t window_dpi(WindowHandle window);

}  // namespace tavn::settings_window
