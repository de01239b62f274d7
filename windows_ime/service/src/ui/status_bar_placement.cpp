// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/window_system/monitors.h"
#include "platform/window_system/window_input.h"
#include "ui/dpi.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

StatusBarArea area_of(const WindowRect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width()),
          static_cast<float>(r.height())};
}

// The furthest a box of that size may go right and down and still be inside.
float last_x(const StatusBarArea& area, float width) { return std::max(area.left, area.right() - width); }
float last_y(const StatusBarArea& area, float height) { return std::max(area.top, area.bottom() - height); }

StatusBarPoint clamped_into(StatusBarPoint at, float width, float height, const StatusBarArea& area) {
  return {std::clamp(at.x, area.left, last_x(area, width)), std::clamp(at.y, area.top, last_y(area, height))};
}

bool overlaps(const StatusBarArea& area, StatusBarPoint at, float width, float height) {
  return at.x < area.right() && at.x + width > area.left && at.y < area.bottom() && at.y + height > area.top;
}

bool holds(const StatusBarArea& area, WindowPoint p) {
  const auto x = static_cast<float>(p.x);
  const auto y = static_cast<float>(p.y);
  return area.left <= x && x < area.right() && area.top <= y && y < area.bottom();
}

}  // namespace

std::vector<StatusBarArea> monitor_work_areas() {
  std::vector<StatusBarArea> areas;
  for (const MonitorHandle monitor : enum_display_monitors()) {
    if (const std::optional<MonitorInfo> info = monitor_info(monitor)) areas.push_back(area_of(info->work));
  }
  if (areas.empty()) areas.push_back(kNoMonitorsArea);
  return areas;
}

std::optional<StatusBarArea> area_of_stored_origin(StatusBarPoint origin, float width, float height,
                                                   const std::vector<StatusBarArea>& areas) {
  const auto found = std::find_if(areas.begin(), areas.end(),
                                  [&](const StatusBarArea& a) { return overlaps(a, origin, width, height); });
  if (found == areas.end()) return std::nullopt;
  return *found;
}

StatusBarPoint initial_status_bar_position(float width, float height, std::optional<StatusBarPoint> origin,
                                           const std::vector<StatusBarArea>& areas, WindowPoint cursor) {
  if (origin) {
    if (const auto area = area_of_stored_origin(*origin, width, height, areas)) {
      return clamped_into(*origin, width, height, *area);
    }
  }
  const auto under = std::find_if(areas.begin(), areas.end(), [&](const StatusBarArea& a) { return holds(a, cursor); });
  const StatusBarArea& area = under != areas.end() ? *under : areas.empty() ? kNoMonitorsArea : areas.front();
  return {area.right() - width - kFirstPositionMargin, area.bottom() - height - kFirstPositionMargin};
}

StatusBarArea work_area_near_point(WindowPoint point) { return area_of(work_area_near(point)); }

SnappedPosition snap_to_work_area_edge(StatusBarPoint at, float width, float height, const StatusBarArea& area,
                                       float distance) {
  const StatusBarPoint clamped = clamped_into(at, width, height, area);
  const float sides[] = {clamped.x - area.left, last_x(area, width) - clamped.x, clamped.y - area.top,
                         last_y(area, height) - clamped.y};
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < 4; ++i) {
    if (sides[i] < sides[nearest]) nearest = i;
  }
  if (!(sides[nearest] <= distance)) return {clamped, BarEdge::None};
  SnappedPosition snapped{clamped, static_cast<BarEdge>(nearest)};
  switch (snapped.edge) {
    case BarEdge::Left: snapped.at.x = area.left; break;
    case BarEdge::Right: snapped.at.x = last_x(area, width); break;
    case BarEdge::Top: snapped.at.y = area.top; break;
    case BarEdge::Bottom: snapped.at.y = last_y(area, height); break;
    case BarEdge::None: break;
  }
  return snapped;
}

float snap_distance(std::uint32_t dpi) { return static_cast<float>(dpi) * 24.0F / 96.0F; }

StatusBarPoint place_status_bar_frame(StatusBarPoint stored, float collapsed_width, float width, float height,
                                      const StatusBarArea& area, BarEdge edge, bool anchored_right) {
  StatusBarPoint at{anchored_right ? stored.x + (collapsed_width - width) : stored.x, stored.y};
  switch (edge) {
    case BarEdge::Left: at.x = area.left; break;
    case BarEdge::Right: at.x = area.right() - width; break;
    case BarEdge::Top: at.y = area.top; break;
    case BarEdge::Bottom: at.y = area.bottom() - height; break;
    case BarEdge::None: break;
  }
  return clamped_into(at, width, height, area);
}

WindowRect constrain_moving_rect(const WindowRect& moving) {
  const std::optional<WindowPoint> cursor = get_cursor_pos();
  if (!cursor) return moving;
  const StatusBarArea area = work_area_near_point(*cursor);
  const float distance = snap_distance(monitor_dpi_at_point(cursor->x, cursor->y));
  const auto width = static_cast<float>(moving.width());
  const auto height = static_cast<float>(moving.height());
  const SnappedPosition snapped = snap_to_work_area_edge(
      {static_cast<float>(moving.left), static_cast<float>(moving.top)}, width, height, area, distance);
  const auto left = static_cast<std::int32_t>(std::lround(snapped.at.x));
  const auto top = static_cast<std::int32_t>(std::lround(snapped.at.y));
  return {left, top, left + moving.width(), top + moving.height()};
}

}  // namespace tavn
