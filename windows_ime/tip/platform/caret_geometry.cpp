// SPDX-License-Identifier: Apache-2.0
#include "platform/caret_geometry.h"

#include <limits>
#include <string_view>

#include "platform/window_system/dpi_awareness.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_library.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kDefaultDpi = 96;

template <class Proc>
std::optional<Proc> optional_entry(std::string_view library, std::string_view name) {
  const auto module = load_library(library);
  if (!module) return std::nullopt;
  const auto entry = get_proc_address(*module, name);
  if (!entry) return std::nullopt;
  return reinterpret_cast<Proc>(*entry);
}

// MulDiv of positive operands: the nearest quotient, halves up, in 64 bits so the product cannot
// overflow; none when the quotient does not fit a DPI.
std::optional<std::uint32_t> mul_div(std::uint32_t value, std::int64_t numerator, std::int64_t denominator) {
  const std::uint64_t product = std::uint64_t{value} * static_cast<std::uint64_t>(numerator);
  const auto divisor = static_cast<std::uint64_t>(denominator);
  const std::uint64_t quotient = (product + divisor / 2) / divisor;
  if (quotient > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(quotient);
}

std::optional<WindowPoint> corner_to_physical(std::optional<LogicalToPhysicalPointProc> per_monitor,
                                              WindowHandle window, WindowPoint point) {
  if (!per_monitor) return logical_to_physical_point(window, point);
  if ((*per_monitor)(window, &point) == 0) return std::nullopt;
  return point;
}

}  // namespace

std::optional<ScreenCaret> system_caret() {
  const std::optional<GuiThreadInfo> info = get_gui_thread_info();
  if (!info || !info->caret_window) return std::nullopt;
  const WindowRect& caret = info->caret;
  if (caret.left == caret.right && caret.top == caret.bottom) return std::nullopt;
  const auto top_left = client_to_screen(*info->caret_window, WindowPoint{caret.left, caret.top});
  const auto bottom_right = client_to_screen(*info->caret_window, WindowPoint{caret.right, caret.bottom});
  if (!top_left || !bottom_right) return std::nullopt;
  return ScreenCaret{WindowRect{top_left->x, top_left->y, bottom_right->x, bottom_right->y},
                     info->caret_window->value};
}

std::uint64_t foreground_caret_window() {
  const std::optional<GuiThreadInfo> info = get_gui_thread_info();
  return info && info->caret_window ? info->caret_window->value : 0;
}

std::uint32_t monitor_dpi_at(std::int32_t x, std::int32_t y) {
  const MonitorHandle monitor = monitor_from_point(WindowPoint{x, y});
  if (const auto dpi_for = optional_entry<GetDpiForMonitorProc>("shcore.dll", "GetDpiForMonitor")) {
    std::uint32_t dpi_x = 0;
    std::uint32_t dpi_y = 0;
    if ((*dpi_for)(monitor, kMdtEffectiveDpi, &dpi_x, &dpi_y) >= 0 && dpi_x != 0) return dpi_x;
  }
  const std::optional<std::uint32_t> logpixels = screen_logpixels();
  if (!logpixels || *logpixels == 0) return kDefaultDpi;
  return *logpixels;
}

CaretPlacement to_physical(const WindowRect& rect, std::uint32_t dpi, std::uint64_t window) {
  const CaretPlacement unconverted{rect, dpi};
  if (window == 0) return unconverted;
  const auto per_monitor =
      optional_entry<LogicalToPhysicalPointProc>("user32.dll", "LogicalToPhysicalPointForPerMonitorDPI");
  const WindowHandle handle{window};
  const auto top_left = corner_to_physical(per_monitor, handle, WindowPoint{rect.left, rect.top});
  const auto bottom_right = corner_to_physical(per_monitor, handle, WindowPoint{rect.right, rect.bottom});
  if (!top_left || !bottom_right) return unconverted;
  CaretPlacement placed{WindowRect{top_left->x, top_left->y, bottom_right->x, bottom_right->y}, dpi};
  // In 64 bits: the corners may stand at the far ends of the coordinates.
  const std::int64_t logical_height = std::int64_t{rect.bottom} - rect.top;
  const std::int64_t physical_height = std::int64_t{bottom_right->y} - top_left->y;
  if (logical_height > 0 && physical_height > 0) {
    // The caret's own stretch tells the DPI its pixels are really shown at.
    placed.dpi = mul_div(dpi, physical_height, logical_height).value_or(dpi);
  }
  return placed;
}

}  // namespace tavn::tip
