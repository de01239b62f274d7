// SPDX-License-Identifier: Apache-2.0
#include "platform/monitor_work_area.h"

#include "platform/window_system/monitors.h"

namespace tavn {
namespace {

class WindowSystemMonitors final : public MonitorWorkAreas {
 public:
  std::optional<WorkArea> nearest_work_area(std::int32_t x, std::int32_t y) override {
    // None when the monitor cannot be asked, or the display changed between the two calls.
    const auto info = monitor_info(monitor_from_point(WindowPoint{x, y}));
    if (!info) return std::nullopt;
    return WorkArea{info->work.left, info->work.top, info->work.right, info->work.bottom};
  }
};

}  // namespace

std::shared_ptr<MonitorWorkAreas> process_monitor_work_areas() {
  static const std::shared_ptr<MonitorWorkAreas> monitors = std::make_shared<WindowSystemMonitors>();
  return monitors;
}

}  // namespace tavn
