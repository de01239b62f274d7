// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_geometry.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace window_system {
namespace {

// Places, stacks, shows and hit-tests the windows of the in-memory desktop. show_window and the
// maximising path go through set_window_pos, which changes the record under the locks, then has
// the client area recalculated, tells the window and may activate it. The z-order runs from front
// to back with the topmost windows ahead of the plain ones. Where both locks are needed the table
// lock comes before the desktop lock, and messages are sent with neither held, since a procedure
// may call back here. A child's rectangle is relative to its parent's client area and becomes a
// screen rectangle by climbing the parents.
bool is_topmost(const Desktop& d, WindowHandle window) {
  const auto found = d.windows.find(window.value);
  return found != d.windows.end() && (found->second->ex_style & kWsExTopmost) != 0;
}

// The first position of the plain band; the caller holds the desktop lock.
std::vector<WindowHandle>::iterator plain_band(Desktop& d) {
  return std::find_if(d.z_order.begin(), d.z_order.end(), [&](WindowHandle w) { return !is_topmost(d, w); });
}

// The caller holds the table's shared lock and the desktop lock.
void restack(Desktop& d, WindowRecord& record, ZPlace place, WindowHandle after) {
  // Only windows without a parent are stacked in z_order; hit_test_point reaches the others
  // through their parent's children list.
  if (record.parent.value != 0 || place == ZPlace::Keep) return;
  // Removed first so that the window cannot be listed twice. The erase invalidates iterators, so
  // each case looks up its position afterwards.
  std::erase(d.z_order, record.handle);
  switch (place) {
    case ZPlace::Topmost:
      record.ex_style |= kWsExTopmost;
      d.z_order.insert(d.z_order.begin(), record.handle);
      return;
    case ZPlace::NoTopmost:
      record.ex_style &= ~kWsExTopmost;
      // The window lands at the head of the plain band, directly below the last topmost one.
      d.z_order.insert(plain_band(d), record.handle);
      return;
    case ZPlace::Top:
      // The front of the window's own band: a plain window asked to the top still stays below the
      // topmost ones.
      d.z_order.insert((record.ex_style & kWsExTopmost) != 0 ? d.z_order.begin() : plain_band(d), record.handle);
      return;
    case ZPlace::Bottom:
      // The style goes too, or a topmost window would stand behind plain ones and break the two
      // bands that plain_band relies on.
      record.ex_style &= ~kWsExTopmost;
      d.z_order.push_back(record.handle);
      return;
    case ZPlace::After: {
      // If after is not in the list the position is its end, which puts a plain window at the very
      // back and a topmost one at the end of its band.
      auto at = std::find(d.z_order.begin(), d.z_order.end(), after);
      if (at != d.z_order.end()) ++at;
      // A window keeps to its band: a plain one never goes above a topmost one.
      if ((record.ex_style & kWsExTopmost) == 0) at = std::max(at, plain_band(d));
      if ((record.ex_style & kWsExTopmost) != 0) at = std::min(at, plain_band(d));
      // With T1, T2, A, B in the list, a plain window placed after T1 is moved down to stand
      // between T2 and A; a topmost one placed after A is moved up to the same spot.
      d.z_order.insert(at, record.handle);
      return;
    }
    case ZPlace::Keep:
      return;
  }
}

// The screen rectangle of a window: a child's stands at its parent's client origin. The caller
// holds the table's shared lock and the desktop lock.
WindowRect screen_rect_locked(const Desktop& d, const WindowRecord& record) {
  WindowRect rect = record.rect;
  WindowHandle parent = record.parent;
  // Each step adds one parent's client origin: a child at left 10, in a parent at 100 whose client
  // area starts 8 in, stands at 118.
  while (parent.value != 0) {
    const auto found = d.windows.find(parent.value);
    // A parent no longer in the table ends the climb with the offsets added so far.
    if (found == d.windows.end()) break;
    const WindowPoint origin{found->second->rect.left + found->second->client.left,
                             found->second->rect.top + found->second->client.top};
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
    parent = found->second->parent;
  }
  return rect;
}

std::intptr_t hit_test(WindowHandle window, WindowPoint point) {
  const auto answer = send_message_timeout(window, kWmNcHitTest, 0, make_point_lparam(point.x, point.y),
                                           std::chrono::milliseconds(1000));
  // A window that does not answer in time is taken as client area, as a hung window is.
  return answer.value_or(kHtClient);
}

// SW_MAXIMIZE: WM_GETMINMAXINFO, offered the work area of the window's monitor with the sizing
// border outside it on every side, places the window; the rectangle before is kept for the restore.
bool maximize(const std::shared_ptr<WindowRecord>& record, bool was_visible) {
  const WindowHandle window = record->handle;
  const WindowRect work = monitor_from_window(window)
                              .and_then([](MonitorHandle m) { return monitor_info(m); })
                              .transform([](const MonitorInfo& info) { return info.work; })
                              .value_or(WindowRect{});
  const std::int32_t b = sizing_border(dpi_for_window(window));
  MinMaxInfo info = default_min_max_info(window);
  // A work area of 0,0,1920,1040 with a border of 8 gives position -8,-8 and size 1936 by 1056, so
  // the sizing border falls outside the work area. The procedure may change these values in the
  // message below, and its answer is what gets used.
  info.max_position = WindowPoint{work.left - b, work.top - b};
  info.max_size = WindowPoint{work.width() + 2 * b, work.height() + 2 * b};
  (void)send_message(window, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info));
  bool top_level = false;
  {
    std::lock_guard lock(desktop().mutex);
    // Maximising a window that is already maximised must not replace the rectangle to restore with
    // the maximised one.
    if (!record->maximized) record->restore_rect = record->rect;
    record->maximized = true;
    record->minimized = false;
    top_level = record->parent.value == 0;
  }
  if (!was_visible) (void)send_message(window, kWmShowWindow, 1, 0);
  (void)set_window_pos(window, ZPlace::Keep, info.max_position.x, info.max_position.y, info.max_size.x,
                       info.max_size.y, kSwpNoZOrder | kSwpShowWindow | kSwpFrameChanged | (top_level ? 0U : kSwpNoActivate));
  if (!was_visible) (void)invalidate_rect(window, std::nullopt, true);
  return was_visible;
}

// Relaxed order is enough, since the count guards no other data.
std::atomic<std::uint64_t> region_sets{0};

}  // namespace

std::optional<PointHit> hit_test_point(WindowPoint point) {
  // Candidates are gathered under the locks and asked afterwards, because each question is a
  // message to the window's procedure.
  std::vector<WindowHandle> order;
  {
    Desktop& d = desktop();
    std::shared_lock table_lock(d.table_mutex);
    std::lock_guard lock(d.mutex);
    for (const WindowHandle window : d.z_order) {
      const auto found = d.windows.find(window.value);
      if (found == d.windows.end()) continue;
      const WindowRecord& record = *found->second;
      // A layered window that is also transparent lets the mouse through to what lies below it.
      const bool click_through = (record.ex_style & (kWsExLayered | kWsExTransparent)) == (kWsExLayered | kWsExTransparent);
      if (record.visible && record.enabled && !click_through && record.rect.contains(point)) order.push_back(window);
    }
  }
  for (const WindowHandle window : order) {
    const std::intptr_t hit = hit_test(window, point);
    // The next top-level window below gets the question.
    if (hit == kHtTransparent) continue;
    PointHit found{window, hit};
    // A hit on the frame is final; only a client hit goes on to the children.
    if (hit != kHtClient) return found;
    // The deepest visible child under the point takes it, unless it lets it through.
    for (;;) {
      // Each pass goes one level deeper and takes the locks again, as the message in between may
      // have changed the windows.
      std::optional<WindowHandle> child;
      {
        Desktop& d = desktop();
        std::shared_lock table_lock(d.table_mutex);
        std::lock_guard lock(d.mutex);
        const auto parent = d.windows.find(found.window.value);
        // A window destroyed after it answered ends the descent and remains the hit.
        if (parent == d.windows.end()) break;
        for (const WindowHandle c : parent->second->children) {
          const auto record = d.windows.find(c.value);
          if (record == d.windows.end() || !record->second->visible || !record->second->enabled) continue;
          // The first match wins, so the order of the children list decides between overlapping
          // siblings.
          if (screen_rect_locked(d, *record->second).contains(point)) {
            child = c;
            break;
          }
        }
      }
      if (!child) break;
      const std::intptr_t child_hit = hit_test(*child, point);
      // The hit then stays with the window the child sits in; the child's siblings are not asked.
      if (child_hit == kHtTransparent) break;
      found = PointHit{*child, child_hit};
      if (child_hit != kHtClient) break;
    }
    return found;
  }
  return std::nullopt;
}

WindowRect screen_rect_of(const WindowRecord& record) {
  Desktop& d = desktop();
  // Both locks are taken here, so the caller must hold neither.
  std::shared_lock table_lock(d.table_mutex);
  std::lock_guard lock(d.mutex);
  return screen_rect_locked(d, record);
}

}  // namespace window_system

using namespace window_system;

MinMaxInfo default_min_max_info(WindowHandle window) {
  const auto style = static_cast<std::uint32_t>(get_window_long(window, WindowLong::Style));
  const FrameInsets frame = frame_insets(style, false, dpi_for_window(window));
  const std::int32_t b = sizing_border(dpi_for_window(window));
  const WindowRect screen = virtual_screen();
  MinMaxInfo info;
  // Based on the whole virtual screen. maximize replaces the position and size with those of one
  // monitor but keeps the track sizes set here.
  info.max_size = WindowPoint{screen.width() + 2 * b, screen.height() + 2 * b};
  info.max_position = WindowPoint{screen.left - b, screen.top - b};
  // The smallest window that still has its whole frame.
  info.min_track_size = WindowPoint{frame.left + frame.right, frame.top + frame.bottom};
  info.max_track_size = info.max_size;
  return info;
}

bool set_window_pos(WindowHandle window, ZPlace place, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::uint32_t flags, WindowHandle insert_after) {
  const auto record = find_window(window);
  if (!record) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  WindowPos pos{window, x, y, width, height, flags};
  bool shown = false;
  bool top_level = false;
  bool resized = false;
  WindowRect window_before;
  WindowRect client_before;
  {
    Desktop& d = desktop();
    std::shared_lock table_lock(d.table_mutex);
    std::lock_guard lock(d.mutex);
    WindowRect rect = record->rect;
    // The move comes first and keeps the size; the resize below then measures from the moved
    // corner.
    if ((flags & kSwpNoMove) == 0) rect = WindowRect{x, y, x + rect.width(), y + rect.height()};
    if ((flags & kSwpNoSize) == 0) {
      rect.right = rect.left + std::max(width, 0);
      rect.bottom = rect.top + std::max(height, 0);
    }
    // pos.flags tells the window what really changed, so a move to the same place is reported as
    // no move. The caller's own flags stay untouched for the tests below.
    if (rect.left == record->rect.left && rect.top == record->rect.top) pos.flags |= kSwpNoMove;
    if (rect.width() == record->rect.width() && rect.height() == record->rect.height()) pos.flags |= kSwpNoSize;
    // Both old rectangles must be taken before record->rect is overwritten.
    window_before = record->rect;
    client_before = WindowRect{record->rect.left + record->client.left, record->rect.top + record->client.top,
                               record->rect.left + record->client.right, record->rect.top + record->client.bottom};
    // A pure move needs no WM_NCCALCSIZE because the client area is stored relative to the window.
    // SWP_FRAMECHANGED forces one even at the same size.
    resized = !record->message_only && ((pos.flags & kSwpNoSize) == 0 || (flags & kSwpFrameChanged) != 0);
    record->rect = rect;
    // A window that hears no WM_NCCALCSIZE is client area all over.
    if (record->message_only) record->client = WindowRect{0, 0, rect.width(), rect.height()};
    pos.x = rect.left;
    pos.y = rect.top;
    pos.width = rect.width();
    pos.height = rect.height();
    if ((flags & kSwpNoZOrder) == 0) restack(d, *record, place, insert_after);
    if ((flags & kSwpShowWindow) != 0) record->visible = true;
    if ((flags & kSwpHideWindow) != 0) record->visible = false;
    shown = record->visible;
    top_level = record->parent.value == 0;
  }
  // Done before WM_WINDOWPOSCHANGED, so a handler that asks for the client rectangle gets the new
  // one.
  if (resized) recalc_client_area(record, false, window_before, client_before);
  (void)send_message(window, kWmWindowPosChanged, 0, reinterpret_cast<std::intptr_t>(&pos));
  // Style and existence are read after the messages, since a handler may have changed the style or
  // destroyed the window.
  const bool takes_activation = (get_window_long(window, WindowLong::ExStyle) & kWsExNoActivate) == 0;
  if ((flags & kSwpNoActivate) == 0 && shown && top_level && takes_activation && is_window(window)) {
    (void)set_active_window(window);
  }
  return true;
}

bool show_window(WindowHandle window, int command) {
  const auto record = find_window(window);
  if (!record) return false;
  // The result is whether the window was visible before, not whether the command worked.
  bool was_visible = false;
  bool top_level = false;
  {
    std::lock_guard lock(desktop().mutex);
    was_visible = record->visible;
    top_level = record->parent.value == 0;
  }
  constexpr std::uint32_t kStay = kSwpNoMove | kSwpNoSize | kSwpNoZOrder;
  if (command == kSwMinimize) {
    {
      std::lock_guard lock(desktop().mutex);
      // Only the flag changes; kStay below leaves the rectangle alone, so a restore finds the
      // window's place unchanged.
      record->minimized = true;
    }
    if (!was_visible) (void)send_message(window, kWmShowWindow, 1, 0);
    (void)set_window_pos(window, ZPlace::Keep, 0, 0, 0, 0, kStay | kSwpShowWindow | kSwpNoActivate);
    if (get_active_window() == window) (void)set_active_window(WindowHandle{});
    return was_visible;
  }
  if (command == kSwMaximize) return maximize(record, was_visible);
  if (command == kSwRestore || command == kSwShowNormal) {
    bool unzoom = false;
    WindowRect normal;
    {
      std::lock_guard lock(desktop().mutex);
      // SW_RESTORE brings a minimised window back as it was, maximised or not; a second one, or
      // SW_SHOWNORMAL, ends the maximising too.
      unzoom = record->maximized && (command == kSwShowNormal || !record->minimized);
      // Cleared only after the test above has read it. For a window maximised and then minimised,
      // the first SW_RESTORE leaves unzoom false and falls through to the plain showing at the
      // end; the second returns it to restore_rect.
      record->minimized = false;
      if (unzoom) {
        record->maximized = false;
        normal = record->restore_rect;
      }
    }
    if (unzoom) {
      if (!was_visible) (void)send_message(window, kWmShowWindow, 1, 0);
      (void)set_window_pos(window, ZPlace::Keep, normal.left, normal.top, normal.width(), normal.height(),
                           kSwpNoZOrder | kSwpShowWindow | (top_level ? 0U : kSwpNoActivate));
      return was_visible;
    }
  }
  if (command == kSwHide) {
    if (!was_visible) return false;
    (void)send_message(window, kWmShowWindow, 0, 0);
    (void)set_window_pos(window, ZPlace::Keep, 0, 0, 0, 0, kStay | kSwpHideWindow | kSwpNoActivate);
    // No other window is chosen in its place; the active window and the focus become none.
    if (get_active_window() == window) (void)set_active_window(WindowHandle{});
    return true;
  }
  // Commands not handled above arrive here, and so does a restore that ends no maximising. A child
  // is shown without activation.
  const bool activate = command != kSwShowNoActivate && command != kSwShowNa && top_level;
  if (!was_visible) (void)send_message(window, kWmShowWindow, 1, 0);
  (void)set_window_pos(window, ZPlace::Keep, 0, 0, 0, 0, kStay | kSwpShowWindow | (activate ? 0U : kSwpNoActivate));
  // A window that appears paints, except a layered one, which presents its own pictures.
  if (!was_visible && (get_window_long(window, WindowLong::ExStyle) & kWsExLayered) == 0) {
    (void)invalidate_rect(window, std::nullopt, true);
  }
  return was_visible;
}

bool is_window_visible(WindowHandle window) {
  auto record = find_window(window);
  // A child shows only while every window it sits in does.
  while (record) {
    WindowHandle parent;
    {
      std::lock_guard lock(desktop().mutex);
      if (!record->visible) return false;
      // Copied out so that the next lookup runs without the desktop lock.
      parent = record->parent;
    }
    if (parent.value == 0) return true;
    record = find_window(parent);
  }
  return false;
}

bool is_iconic(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return false;
  std::lock_guard lock(desktop().mutex);
  return record->minimized;
}

bool enable_window(WindowHandle window, bool enable) {
  const auto record = find_window(window);
  if (!record) return false;
  bool was_disabled = false;
  {
    std::lock_guard lock(desktop().mutex);
    was_disabled = !record->enabled;
    record->enabled = enable;
  }
  // Equal values mean a real change: a disabled window being enabled (true, true) or an enabled
  // one being disabled (false, false). Otherwise no WM_ENABLE is sent.
  if (was_disabled == enable) (void)send_message(window, kWmEnable, enable ? 1 : 0, 0);
  return was_disabled;
}

bool is_window_enabled(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return false;
  std::lock_guard lock(desktop().mutex);
  return record->enabled;
}

std::optional<WindowRect> get_window_rect(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  return screen_rect_of(*record);
}

std::optional<WindowRect> get_client_rect(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  std::lock_guard lock(desktop().mutex);
  return client_size_locked(*record);
}

std::optional<WindowPoint> client_to_screen(WindowHandle window, WindowPoint point) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  const WindowRect client = client_screen_rect(*record);
  return WindowPoint{point.x + client.left, point.y + client.top};
}

std::optional<WindowPoint> screen_to_client(WindowHandle window, WindowPoint point) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  const WindowRect client = client_screen_rect(*record);
  return WindowPoint{point.x - client.left, point.y - client.top};
}

std::optional<WindowPoint> map_window_point(WindowHandle from, WindowHandle to, WindowPoint point) {
  // A null handle stands for the screen on either side. Point 5,5 in a client area at 100,50 is
  // 105,55 on the screen, and 15,15 in one at 90,40.
  std::optional<WindowPoint> screen = from.value == 0 ? std::optional(point) : client_to_screen(from, point);
  if (!screen) return std::nullopt;
  return to.value == 0 ? screen : screen_to_client(to, *screen);
}

bool set_window_region(WindowHandle window, std::optional<WindowRegion> region) {
  const auto record = find_window(window);
  if (!record) return false;
  std::lock_guard lock(desktop().mutex);
  // None removes the region, and that counts as a set too.
  record->region = region;
  region_sets.fetch_add(1, std::memory_order_relaxed);
  return true;
}

std::optional<WindowRegion> window_region(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  std::lock_guard lock(desktop().mutex);
  return record->region;
}

std::optional<WindowRect> get_window_rgn_box(WindowHandle window) {
  const std::optional<WindowRegion> region = window_region(window);
  // A gone window and a window without a region both answer none.
  if (!region) return std::nullopt;
  // The ellipse's corners lie inside the rectangle, so the rectangle bounds the region.
  const WindowRect& r = region->rect;
  // Corners given in swapped order are put right: left 50 and right 10 become 10 and 50.
  return WindowRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                    std::max(r.top, r.bottom)};
}

std::uint64_t window_region_sets() { return region_sets.load(std::memory_order_relaxed); }

std::optional<WindowHandle> window_from_point(WindowPoint point) {
  // The answer can be a child, and finding it sends WM_NCHITTEST, so the caller must hold neither
  // desktop lock.
  const auto hit = hit_test_point(point);
  if (!hit) return std::nullopt;
  return hit->window;
}

}  // namespace tavn
