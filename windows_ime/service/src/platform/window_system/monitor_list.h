// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process's monitor layout as the window system's parts share it (nothing above reads it):
// the current list with the generation its handles carry, and the nearest-monitor rules.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window_system/monitor_layout.h"
#include "platform/window_system/window_types.h"

namespace tavn::window_system {

struct MonitorList {
  std::uint64_t generation = 0;
  std::vector<Monitor> monitors;  // never empty
};

// The current list; the first call reads TAVN_MONITORS.
std::shared_ptr<const MonitorList> current_monitor_list();
// Installs a layout check_monitor_layout accepted, with a new generation.
void replace_monitor_list(std::vector<Monitor> monitors);

// Indices into a non-empty list.
std::size_t monitor_index_from_point(const std::vector<Monitor>& monitors, WindowPoint point);
std::size_t monitor_index_from_rect(const std::vector<Monitor>& monitors, WindowRect rect);

}  // namespace tavn::window_system
