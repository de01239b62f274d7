// The system's move loop of a window dragged by its caption: Win32 runs it as a modal loop inside
// DefWindowProc; here the loop is a state of the window, and the mouse messages meant for it are
// taken before its procedure sees them, which gives the procedure the same messages in the same
// order without blocking the thread that injects the input.
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/window_input.h"

namespace tavn::window_system {

void start_move_loop(const std::shared_ptr<WindowRecord>& record) {
  if (record->moving) return;
  record->moving = MoveLoop{cursor_position(), screen_rect_of(*record)};
  (void)deliver_sent(record, kWmEnterSizeMove, 0, 0);
  (void)set_capture(record->handle);
}

void end_move_loop(const std::shared_ptr<WindowRecord>& record) {
  if (!record->moving) return;
  record->moving.reset();
  if (get_capture() == record->handle) (void)release_capture();
  (void)deliver_sent(record, kWmExitSizeMove, 0, 0);
}

bool take_by_move_loop(const std::shared_ptr<WindowRecord>& record, const WindowMessage& message) {
  if (!record->moving) return false;
  const MoveLoop loop = *record->moving;
  switch (message.message) {
    case kWmMouseMove:
    case kWmNcMouseMove: {
      const std::int32_t dx = message.x - loop.start_cursor.x;
      const std::int32_t dy = message.y - loop.start_cursor.y;
      WindowRect rect{loop.start_rect.left + dx, loop.start_rect.top + dy, loop.start_rect.right + dx,
                      loop.start_rect.bottom + dy};
      // The procedure may change where the window goes.
      (void)deliver_sent(record, kWmMoving, 0, reinterpret_cast<std::intptr_t>(&rect));
      (void)set_window_pos(record->handle, ZPlace::Keep, rect.left, rect.top, rect.width(), rect.height(),
                           kSwpNoZOrder | kSwpNoActivate);
      return true;
    }
    case kWmLButtonUp:
    case kWmNcLButtonUp:
      end_move_loop(record);
      return true;
    default:
      return false;
  }
}

}  // namespace tavn::window_system
