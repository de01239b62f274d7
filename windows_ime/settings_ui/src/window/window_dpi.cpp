// SPDX-License-Identifier: Apache-2.0
#include "window/window_dpi.h"

#include <string>

#include "platform/window_system/monitors.h"

namespace tavn::settings_window {

std::optional<ModuleHandle> load_system_library(std::string_view name) {
  // The loader takes a terminated name; a view need not be one.
  const std::string terminated(name);
  return load_library(terminated);
}

std::uint32_t window_dpi(WindowHandle window) {
  if (const auto user32 = load_system_library("user32.dll")) {
    if (const auto entry = get_proc_address(*user32, "GetDpiForWindow")) {
      const auto dpi_for_window = reinterpret_cast<GetDpiForWindowProc>(*entry);
      if (const std::uint32_t dpi = dpi_for_window(window); dpi != 0) return dpi;
    }
  }
  const std::optional<std::uint32_t> logpixels = screen_logpixels();
  if (!logpixels || *logpixels < 1) return kBaseDpi;
  return *logpixels;
}

}  // namespace tavn::settings_window
