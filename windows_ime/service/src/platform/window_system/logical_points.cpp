// SPDX-License-Identifier: Apache-2.0
#include <cstdint>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/dpi_awareness.h"
#include "platform/window_system/monitor_list.h"
#include "platform/window_system/window_geometry.h"

namespace tavn {
namespace {

// value * dpi / 96, to the nearest, halves away from zero.
std::int32_t scaled(std::int64_t value, std::uint32_t dpi) {
  const std::int64_t product = value * dpi;
  const std::int64_t half = kDefaultMonitorDpi / 2;
  return static_cast<std::int32_t>(product >= 0 ? (product + half) / kDefaultMonitorDpi
                                                : -((-product + half) / kDefaultMonitorDpi));
}

}  // namespace

std::optional<WindowPoint> logical_to_physical_point(WindowHandle window, WindowPoint point) {
  const auto record = window_system::find_window(window);
  if (!record) return std::nullopt;
  // Set before the window was published and never changed: no lock needed.
  if (!is_dpi_unaware(record->dpi_awareness)) return point;
  const auto root = get_root(window);
  const auto root_rect = root ? get_window_rect(*root) : std::nullopt;
  if (!root_rect) return std::nullopt;
  const auto list = window_system::current_monitor_list();
  const Monitor& monitor = list->monitors[window_system::monitor_index_from_rect(list->monitors, *root_rect)];
  const WindowPoint origin{monitor.rect.left, monitor.rect.top};
  return WindowPoint{origin.x + scaled(std::int64_t{point.x} - origin.x, monitor.dpi),
                     origin.y + scaled(std::int64_t{point.y} - origin.y, monitor.dpi)};
}

}  // namespace tavn
