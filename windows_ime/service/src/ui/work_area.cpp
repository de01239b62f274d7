#include "ui/work_area.h"

#include "platform/window_system/monitors.h"

namespace tavn {

WindowRect work_area_near(WindowPoint point) {
  const auto info = monitor_info(monitor_from_point(point));
  return info ? info->work : kUnknownWorkArea;
}

}  // namespace tavn
