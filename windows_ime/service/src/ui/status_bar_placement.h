// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the status bar stands on the monitors: its first position, snapping to a work area's
// edges, a dragged bar kept inside the work area under the cursor, and each frame's position while
// the bar widens and narrows. All but the two that ask the window system are pure.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_system/window_types.h"

namespace tavn {

// A monitor's work area in screen pixels.
struct StatusBarArea {
  float left = 0.0F;
  float top = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  float right() const { return left + width; }
  float bottom() const { return top + height; }
  friend bool operator==(const StatusBarArea&, const StatusBarArea&) = default;
};

struct StatusBarPoint {
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const StatusBarPoint&, const StatusBarPoint&) = default;
};

// The side a bar snapped to.
enum class BarEdge : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3, None = 255 };

struct SnappedPosition {
  StatusBarPoint at;
  BarEdge edge = BarEdge::None;
  friend bool operator==(const SnappedPosition&, const SnappedPosition&) = default;
};

// Stands in for a monitor whose work area cannot be read.
inline constexpr StatusBarArea kUnreadWorkArea{0.0F, 0.0F, 4096.0F, 4096.0F};
// The one area when no monitor can be read at all.
inline constexpr StatusBarArea kNoMonitorsArea{0.0F, 0.0F, 1280.0F, 800.0F};
// How far from a work area's corner a bar starts.
inline constexpr float kFirstPositionMargin = 16.0F;

// Every readable monitor's work area, in the order the monitors are enumerated; never empty.
std::vector<StatusBarArea> monitor_work_areas();

// The first work area that the bar at its stored origin overlaps; none when it overlaps none.
std::optional<StatusBarArea> area_of_stored_origin(StatusBarPoint origin, float width, float height,
                                                   const std::vector<StatusBarArea>& areas);

// The collapsed bar's first position: at its stored origin, clamped into the first work area it
// overlaps; else 16 pixels from the bottom-right corner of the area under the cursor (the first
// area when the cursor is on none).
StatusBarPoint initial_status_bar_position(float width, float height, std::optional<StatusBarPoint> origin,
                                           const std::vector<StatusBarArea>& areas, WindowPoint cursor);

// The work area of the monitor nearest the point.
StatusBarArea work_area_near_point(WindowPoint point);

// The position clamped into the area, then moved onto its nearest side when that is at most
// `distance` away (ties: left, right, top, bottom).
SnappedPosition snap_to_work_area_edge(StatusBarPoint at, float width, float height, const StatusBarArea& area,
                                       float distance);

// The snapping distance at a DPI: 24 pixels at 96.
float snap_distance(std::uint32_t dpi);

// Where a frame of width × height goes for a bar stored at `stored` with its collapsed width: its
// right edge kept when anchored right, held to the snapped side, clamped into the area.
StatusBarPoint place_status_bar_frame(StatusBarPoint stored, float collapsed_width, float width, float height,
                                      const StatusBarArea& area, BarEdge edge, bool anchored_right);

// A moving bar's rectangle (WM_MOVING) kept inside and snapped to the work area under the cursor,
// its size unchanged; unchanged when the cursor cannot be read.
WindowRect constrain_moving_rect(const WindowRect& moving);

}  // namespace tavn
