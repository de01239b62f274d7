// SPDX-License-Identifier: Apache-2.0
// The system's move and size loops of a window dragged by its caption or one of its edges: Win32
// runs them as a modal loop inside DefWindowProc; here the loop is a state of the window, and the
// mouse messages meant for it are taken before its procedure sees them, which gives the procedure
// the same messages in the same order without blocking the thread that injects the input.
#include <algorithm>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/window_input.h"

namespace tavn::window_system {
namespace {

bool moves_left(std::intptr_t hit) { return hit == kHtLeft || hit == kHtTopLeft || hit == kHtBottomLeft; }
bool moves_right(std::intptr_t hit) { return hit == kHtRight || hit == kHtTopRight || hit == kHtBottomRight; }
bool moves_top(std::intptr_t hit) { return hit == kHtTop || hit == kHtTopLeft || hit == kHtTopRight; }
bool moves_bottom(std::intptr_t hit) {
  return hit == kHtBottom || hit == kHtBottomLeft || hit == kHtBottomRight;
}

// The edge moved by the pointer's travel, the opposite edge kept, the size held within the track
// sizes: a window at its minimum stays there however far the pointer goes.
void size_edge(std::int32_t& moved, std::int32_t kept, std::int32_t start, std::int32_t travel, std::int32_t least,
               std::int32_t most, bool moved_is_low) {
  const std::int32_t wanted = moved_is_low ? kept - (start + travel) : (start + travel) - kept;
  const std::int32_t size = std::clamp(wanted, least, std::max(least, most));
  moved = moved_is_low ? kept - size : kept + size;
}

WindowRect sized_rect(const MoveLoop& loop, std::int32_t dx, std::int32_t dy) {
  WindowRect rect = loop.start_rect;
  const WindowRect& s = loop.start_rect;
  if (moves_left(loop.hit)) size_edge(rect.left, s.right, s.left, dx, loop.min_track.x, loop.max_track.x, true);
  if (moves_right(loop.hit)) size_edge(rect.right, s.left, s.right, dx, loop.min_track.x, loop.max_track.x, false);
  if (moves_top(loop.hit)) size_edge(rect.top, s.bottom, s.top, dy, loop.min_track.y, loop.max_track.y, true);
  if (moves_bottom(loop.hit)) size_edge(rect.bottom, s.top, s.bottom, dy, loop.min_track.y, loop.max_track.y, false);
  return rect;
}

// WM_SIZING's WMSZ_LEFT (1) .. WMSZ_BOTTOMRIGHT (8) follow the hit codes HTLEFT .. HTBOTTOMRIGHT.
std::uintptr_t sizing_edge(std::intptr_t hit) { return static_cast<std::uintptr_t>(hit - kHtLeft + 1); }

}  // namespace

void start_move_loop(const std::shared_ptr<WindowRecord>& record, std::intptr_t hit) {
  if (record->moving) return;
  MoveLoop loop{cursor_position(), screen_rect_of(*record), hit, {}, {}};
  if (hit != kHtCaption) {
    MinMaxInfo info = default_min_max_info(record->handle);
    (void)deliver_sent(record, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info));
    loop.min_track = info.min_track_size;
    loop.max_track = info.max_track_size;
  }
  record->moving = loop;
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
      WindowRect rect;
      if (loop.hit == kHtCaption) {
        rect = WindowRect{loop.start_rect.left + dx, loop.start_rect.top + dy, loop.start_rect.right + dx,
                          loop.start_rect.bottom + dy};
        // The procedure may change where the window goes.
        (void)deliver_sent(record, kWmMoving, 0, reinterpret_cast<std::intptr_t>(&rect));
      } else {
        rect = sized_rect(loop, dx, dy);
        (void)deliver_sent(record, kWmSizing, sizing_edge(loop.hit), reinterpret_cast<std::intptr_t>(&rect));
      }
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
