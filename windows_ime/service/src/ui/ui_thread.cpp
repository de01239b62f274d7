#include "ui/ui_thread.h"

#include "platform/window_system/message_loop.h"
#include "shared_state/ui_post.h"
#include "ui/host_window_poster.h"
#include "watchdog/ui_watchdog.h"

namespace tavn {

int ui_thread_main(const std::shared_ptr<UiHandle>& ui, const std::shared_ptr<SettingsStore>& /*store*/,
                   const std::shared_ptr<SyncHandle>& /*sync*/) {
  UiHandle& handle = *ui;
  const WindowHandle window = create_window([&handle](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    if (message == kUiRepaintMessage) {
      // Nothing is painted yet; clearing the flag lets the next request post again.
      clear_ui_repaint_pending(handle);
    } else if (message == kUiQuitMessage) {
      post_quit_message(0);
    }
    return 0;
  });
  publish_host_window(handle, window);
  // Read after publishing: a quit asked for before the window existed found nothing to post to.
  if (handle.quit_requested.load()) post_quit_message(0);
  (void)start_ui_watchdog(window);
  request_redraw(handle);
  const int code = run_message_loop();
  // The watchdog ends once the window is gone; later posts to it fail instead of queueing.
  (void)destroy_window(window);
  return code;
}

}  // namespace tavn
