// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the system caret is on the screen and at what DPI, for the caret report when the
// application gives no text layout: the foreground thread's caret, its monitor's DPI, and the
// conversion of a window's logical pixels to physical ones.
//
// The optional entry points (shcore's GetDpiForMonitor, user32's per-monitor conversion) are
// looked up at each call rather than once: a lookup costs next to nothing, and the answer then
// follows a test that takes an entry away.
#include <cstdint>
#include <optional>

#include "platform/window_system/window_types.h"

namespace tavn::tip {

struct ScreenCaret {
  WindowRect rect;
  std::uint64_t window = 0;  // the caret window's handle
  friend bool operator==(const ScreenCaret&, const ScreenCaret&) = default;
};

struct CaretPlacement {
  WindowRect rect;
  std::uint32_t dpi = 96;
  friend bool operator==(const CaretPlacement&, const CaretPlacement&) = default;
};

// The foreground thread's caret, its corners mapped from the caret window's client space to the
// screen. None without a caret window, for a caret that is a single point, or when a corner cannot
// be mapped.
std::optional<ScreenCaret> system_caret();
// The foreground thread's caret window, 0 when it has none: the window to convert for when the
// application's view names none.
std::uint64_t foreground_caret_window();

// The effective DPI of the monitor nearest the point; else the screen's LOGPIXELSX; else 96.
std::uint32_t monitor_dpi_at(std::int32_t x, std::int32_t y);

// Both corners from the window's logical to physical pixels, and the DPI scaled by the height
// ratio, rounded to nearest. Without a window, or when a corner cannot be converted, the rectangle
// and DPI as given.
CaretPlacement to_physical(const WindowRect& rect, std::uint32_t dpi, std::uint64_t window);

}  // namespace tavn::tip
