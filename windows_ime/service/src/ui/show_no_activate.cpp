// SPDX-License-Identifier: Apache-2.0
#include "ui/show_no_activate.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Shows a popup once and sets shown even if a window call fails, so a retry needs the caller to
// clear it.
void show_no_activate(WindowHandle window, bool& shown) {
  if (shown) return;
  (void)show_window(window, kSwShowNoActivate);
  (void)set_window_pos(window, ZPlace::Topmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  shown = true;
}

}  // namespace tavn
