// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where windows stand: SetWindowPos with its flags and HWND_TOPMOST band, ShowWindow, the window
// and client rectangles, coordinate mapping, window regions and enabling. Top-level windows are
// kept in one z-order with the topmost band above the rest; a move or resize sends
// WM_WINDOWPOSCHANGED, then WM_MOVE and WM_SIZE, and a change of visibility WM_SHOWWINDOW.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Where set_window_pos puts the window in the z-order.
enum class ZPlace : std::uint8_t {
  Keep,        // SWP_NOZORDER
  Top,         // HWND_TOP: the top of its band
  Bottom,      // HWND_BOTTOM: the bottom of the plain band, leaving the topmost band
  Topmost,     // HWND_TOPMOST: joins the topmost band at its top
  NoTopmost,   // HWND_NOTOPMOST: leaves the band, to the top of the plain windows
  After,       // below insert_after
};

// What WM_WINDOWPOSCHANGED carries in its lparam (a pointer to it), as WINDOWPOS.
struct WindowPos {
  WindowHandle window;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t flags = 0;
};

// False for a window that is gone, with ERROR_INVALID_WINDOW_HANDLE as the last error.
bool set_window_pos(WindowHandle window, ZPlace place, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::uint32_t flags, WindowHandle insert_after = {});
// Answers whether the window was visible before. SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and
// SW_MAXIMIZE activate the window unless it is WS_EX_NOACTIVATE; SW_SHOWNOACTIVATE and SW_SHOWNA
// never do. SW_MINIMIZE shows it minimised and gives up its activation; SW_RESTORE and
// SW_SHOWNORMAL end that. SW_MAXIMIZE places it as WM_GETMINMAXINFO says, by default with its
// sizing border outside its monitor's work area on every side (WM_SIZE then says SIZE_MAXIMIZED);
// SW_SHOWNORMAL, and SW_RESTORE of a window that is not minimised, put it back where it was.
bool show_window(WindowHandle window, int command);
bool is_window_visible(WindowHandle window);
// IsIconic: minimised; false for a window that is gone.
bool is_iconic(WindowHandle window);
bool enable_window(WindowHandle window, bool enable);
bool is_window_enabled(WindowHandle window);

// In screen pixels, a child's too (its position is kept from its parent's client origin). None for
// a window that is gone.
std::optional<WindowRect> get_window_rect(WindowHandle window);
// From (0, 0): the window less its frame, as WM_NCCALCSIZE last left it (window_frame.h).
std::optional<WindowRect> get_client_rect(WindowHandle window);
// What WM_GETMINMAXINFO starts from: the window as large as the virtual screen with its sizing
// border outside it, and at least as large as its own frame.
MinMaxInfo default_min_max_info(WindowHandle window);
std::optional<WindowPoint> client_to_screen(WindowHandle window, WindowPoint point);
std::optional<WindowPoint> screen_to_client(WindowHandle window, WindowPoint point);
// MapWindowPoints of one point from one window's client space to another's; a null handle is the
// screen.
std::optional<WindowPoint> map_window_point(WindowHandle from, WindowHandle to, WindowPoint point);

// SetWindowRgn with CreateRoundRectRgn: the rounded rectangle the window is cut to, in window
// coordinates. What lies outside it is not shown: the window's composed picture is transparent
// there (compose_window_image). A zero-sized ellipse gives square corners.
struct WindowRegion {
  WindowRect rect;
  std::int32_t ellipse_width = 0;
  std::int32_t ellipse_height = 0;
  friend bool operator==(const WindowRegion&, const WindowRegion&) = default;
};
// Whether the pixel at (x, y) lies inside the region: inside the rectangle (right and bottom edges
// excluded) and, near a corner, inside that corner's quarter of the ellipse, judged at the pixel's
// centre.
bool region_contains(const WindowRegion& region, WindowPoint pixel);
bool set_window_region(WindowHandle window, std::optional<WindowRegion> region);
std::optional<WindowRegion> window_region(WindowHandle window);
// GetWindowRgnBox: the bounding rectangle of the window's region, in window coordinates; none (the
// ERROR answer) when the window has no region or is gone.
std::optional<WindowRect> get_window_rgn_box(WindowHandle window);
// How many times set_window_region succeeded in this process, so that a test sees a caller leave a
// region alone.
std::uint64_t window_region_sets();

// The visible top-level window under a screen point, topmost first, skipping those whose
// WM_NCHITTEST answers HTTRANSPARENT, disabled ones and layered ones with WS_EX_TRANSPARENT; then
// the deepest visible child under it.
std::optional<WindowHandle> window_from_point(WindowPoint point);

}  // namespace tavn
