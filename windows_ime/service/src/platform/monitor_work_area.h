// SPDX-License-Identifier: Apache-2.0
#pragma once
// The work area (the desktop less task bars) of the monitor nearest to a screen point, which
// bounds how wide the candidate window may grow.
#include <cstdint>
#include <memory>
#include <optional>

namespace tavn {

struct WorkArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
};

class MonitorWorkAreas {
 public:
  virtual ~MonitorWorkAreas() = default;
  // None when no monitor can be asked.
  virtual std::optional<WorkArea> nearest_work_area(std::int32_t x, std::int32_t y) = 0;
};

// The process's monitors as the window system has them (TAVN_MONITORS, else one 1920x1080
// monitor with a 40-pixel task bar): the work area of the monitor containing the point, else of the
// nearest one.
std::shared_ptr<MonitorWorkAreas> process_monitor_work_areas();

}  // namespace tavn
