// SPDX-License-Identifier: Apache-2.0
#include "ui/work_area.h"

#include "platform/monitor_work_area.h"

namespace tavn {

WindowRect work_area_near(WindowPoint point) {
  const auto work = process_monitor_work_areas()->nearest_work_area(point.x, point.y);
  return work ? WindowRect{work->left, work->top, work->right, work->bottom} : kUnknownWorkArea;
}

}  // namespace tavn
