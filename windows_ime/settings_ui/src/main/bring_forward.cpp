// SPDX-License-Identifier: Apache-2.0
#include "main/bring_forward.h"

#include <optional>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"

namespace tavn::settings_shell {

void bring_window_forward(WindowHandle window) {
  if (is_iconic(window)) (void)show_window(window, kSwRestore);
  WindowHandle current = window;
  // Each step goes to a window the current one owns, so the walk ends; the bound only guards a
  // window system that reports a cycle.
  for (int step = 0; step < 64; ++step) {
    if (is_window_enabled(current)) {
      (void)set_foreground_window(current);
      return;
    }
    const std::optional<WindowHandle> popup = get_last_active_popup(current);
    if (!popup || *popup == current) return;
    current = *popup;
  }
}

}  // namespace tavn::settings_shell
