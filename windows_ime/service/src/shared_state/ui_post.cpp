// SPDX-License-Identifier: Apache-2.0
#include "shared_state/ui_post.h"

namespace tavn {

void request_redraw(UiHandle& ui) {
  std::shared_ptr<UiPoster> host = ui.host_window.load();
  if (!host) return;
  if (ui.redraw_pending.exchange(true)) return;
  if (!host->post(kUiRepaintMessage, 0, 0)) ui.redraw_pending.store(false, std::memory_order_release);
}

void post_ui_quit(UiHandle& ui) {
  // Stored before the window is looked up: the UI thread publishes its window before it reads the
  // flag, and the slot's mutex orders the two, so either this post or the UI thread sees the quit.
  ui.quit_requested.store(true);
  if (std::shared_ptr<UiPoster> host = ui.host_window.load()) (void)host->post(kUiQuitMessage, 0, 0);
}

void clear_ui_repaint_pending(UiHandle& ui) { ui.redraw_pending.store(false, std::memory_order_release); }

}  // namespace tavn
