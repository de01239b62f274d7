// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_menu.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// The system never scales its frame below 100 %: a screen that reports fewer than 96 DPI gets the
// frame of 96.
std::int32_t scaled(std::int32_t at_96, std::uint32_t dpi) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(at_96) * std::max<std::uint32_t>(dpi, 96) / 96.0));
}

constexpr std::int32_t kMenuBarAt96 = 20;

}  // namespace

std::int32_t sizing_border(std::uint32_t dpi) { return scaled(8, dpi); }
std::int32_t caption_height(std::uint32_t dpi) { return scaled(23, dpi); }

FrameInsets frame_insets(std::uint32_t style, bool menu, std::uint32_t dpi) {
  FrameInsets insets;
  if ((style & kWsThickFrame) != 0) {
    const std::int32_t b = sizing_border(dpi);
    insets = FrameInsets{b, b, b, b};
  }
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; a test for non-zero would
  // give a plain bordered window a caption.
  if ((style & kWsCaption) == kWsCaption) insets.top += caption_height(dpi);
  if (menu) insets.top += scaled(kMenuBarAt96, dpi);
  // At 144 DPI a sizing border is 12, a caption 34.5 rounded to 35 and a menu bar 30, so a window
  // with all three has a top inset of 77 and 12 on the other sides.
  return insets;
}

bool adjust_window_rect_ex_for_dpi(WindowRect& rect, std::uint32_t style, bool menu, std::uint32_t,
                                   std::uint32_t dpi) {
  if (dpi == 0) return false;
  const FrameInsets insets = frame_insets(style, menu, dpi);
  // Client 0,0,100,50 with a sizing border and caption at 96 DPI becomes -8,-31,108,58.
  rect = WindowRect{rect.left - insets.left, rect.top - insets.top, rect.right + insets.right,
                    rect.bottom + insets.bottom};
  return true;
}

bool adjust_window_rect_ex(WindowRect& rect, std::uint32_t style, bool menu, std::uint32_t ex_style) {
  return adjust_window_rect_ex_for_dpi(rect, style, menu, ex_style, device_caps_logpixels());
}

bool is_zoomed(WindowHandle window) {
  const auto record = window_system::find_window(window);
  if (!record) return false;
  std::lock_guard lock(window_system::desktop().mutex);
  return record->maximized;
}

std::intptr_t default_nc_calc_size(WindowHandle window, std::intptr_t lparam) {
  // recalc_client_area passes a whole NcCalcSizeParams, whose first rectangle is read here as a
  // bare WindowRect; rects must therefore stay its first member.
  auto* rect = reinterpret_cast<WindowRect*>(lparam);
  if (rect == nullptr) return 0;
  const auto style = static_cast<std::uint32_t>(get_window_long(window, WindowLong::Style));
  const FrameInsets insets = frame_insets(style, false, dpi_for_window(window));
  rect->left += insets.left;
  rect->top += insets.top;
  // A window smaller than its frame gets an empty client area, not an inverted one: width 10 with
  // borders of 8 gives left 8 and right max(8, 2) = 8.
  rect->right = std::max(rect->left, rect->right - insets.right);
  rect->bottom = std::max(rect->top, rect->bottom - insets.bottom);
  return 0;
}

std::intptr_t default_nc_hit_test(WindowHandle window, WindowPoint point) {
  const auto record = window_system::find_window(window);
  if (!record) return kHtNowhere;
  const WindowRect outer = window_system::screen_rect_of(*record);
  if (!outer.contains(point)) return kHtNowhere;
  // The client area is tested before the frame, so where a procedure has extended it over the
  // border the answer is HTCLIENT and no sizing edge.
  if (window_system::client_screen_rect(*record).contains(point)) return kHtClient;
  std::uint32_t style = 0;
  bool maximized = false;
  {
    // Style and state are copied out because client_screen_rect below takes this same lock.
    std::lock_guard lock(window_system::desktop().mutex);
    style = record->style;
    maximized = record->maximized;
  }
  if ((style & kWsThickFrame) != 0 && !maximized) {
    const std::int32_t b = sizing_border(dpi_for_window(window));
    const bool left = point.x < outer.left + b;
    const bool right = point.x >= outer.right - b;
    // Corners are squares of the border's thickness. With outer.left 100 and a border of 8, x from
    // 100 to 107 counts as left, and in the top 8 rows that makes HTTOPLEFT.
    if (point.y < outer.top + b) return left ? kHtTopLeft : right ? kHtTopRight : kHtTop;
    if (point.y >= outer.bottom - b) return left ? kHtBottomLeft : right ? kHtBottomRight : kHtBottom;
    if (left) return kHtLeft;
    if (right) return kHtRight;
  }
  const WindowRect client = window_system::client_screen_rect(*record);
  if ((style & kWsCaption) == kWsCaption && point.y < client.top) return kHtCaption;
  return kHtBorder;
}

std::intptr_t default_sys_command(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 still
  // counts as SC_CLOSE, 0xF060.
  switch (wparam & 0xFFF0U) {
    case kScClose:
      (void)send_message(window, kWmClose, 0, 0);
      return 0;
    case kScMinimize:
      (void)show_window(window, kSwMinimize);
      return 0;
    case kScMaximize:
      (void)show_window(window, kSwMaximize);
      return 0;
    case kScRestore:
      (void)show_window(window, kSwRestore);
      return 0;
    case kScKeyMenu:
      if (lparam == ' ') window_system::record_system_menu({window, SystemMenuEntry::MenuShown});
      if (lparam == 0) window_system::record_system_menu({window, SystemMenuEntry::MenuMode});
      return 0;
    default:
      return 0;
  }
}

namespace window_system {

WindowRect client_size_locked(const WindowRecord& record) {
  // The caller holds the desktop lock. record.client is relative to the window's corner; here it
  // is moved to start at 0,0.
  return WindowRect{0, 0, record.client.width(), record.client.height()};
}

WindowRect client_screen_rect(const WindowRecord& record) {
  // screen_rect_of takes the desktop lock itself, so it must run before the guard below.
  const WindowRect outer = screen_rect_of(record);
  std::lock_guard lock(desktop().mutex);
  return WindowRect{outer.left + record.client.left, outer.top + record.client.top, outer.left + record.client.right,
                    outer.top + record.client.bottom};
}

void recalc_client_area(const std::shared_ptr<WindowRecord>& record, bool at_creation, WindowRect window_before,
                        WindowRect client_before) {
  WindowRect now;
  {
    std::lock_guard lock(desktop().mutex);
    now = record->rect;
    // Until the procedure answers, the whole window is client area.
    record->client = WindowRect{0, 0, now.width(), now.height()};
  }
  NcCalcSizeParams params;
  // In the order WM_NCCALCSIZE gives them: the new window rectangle, the window before and the
  // client area before. The procedure writes its answer over the first.
  params.rects[0] = now;
  params.rects[1] = window_before;
  params.rects[2] = client_before;
  // The valid-area flags a procedure may answer with change nothing here: nothing is copied.
  (void)send_message(record->handle, kWmNcCalcSize, at_creation ? 0 : 1, reinterpret_cast<std::intptr_t>(&params));
  const WindowRect& given = params.rects[0];
  std::lock_guard lock(desktop().mutex);
  // Read again, because the message ran without the lock and the procedure may have moved the
  // window meanwhile.
  const WindowRect outer = record->rect;
  const auto within = [](std::int32_t v, std::int32_t low, std::int32_t high) { return std::clamp(v, low, high); };
  const std::int32_t left = within(given.left, outer.left, outer.right);
  const std::int32_t top = within(given.top, outer.top, outer.bottom);
  // Clamped against the left edge already settled, so the width cannot go negative. For a window
  // from 100 to 300, an answer of 90 to 400 becomes 100 to 300.
  const std::int32_t right = within(given.right, left, outer.right);
  const std::int32_t bottom = within(given.bottom, top, outer.bottom);
  // Kept relative to the window's corner, so a plain move leaves it valid.
  record->client = WindowRect{left - outer.left, top - outer.top, right - outer.left, bottom - outer.top};
}

}  // namespace window_system
}  // namespace tavn
