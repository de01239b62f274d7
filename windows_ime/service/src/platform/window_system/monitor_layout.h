// SPDX-License-Identifier: Apache-2.0
#pragma once
// The monitors of the desktop as a layout: each one's rectangle, work area and DPI, the first
// being the primary, and the text form the TAVN_MONITORS variable gives them in:
//   "1920x1080@96;2560x1440+1920+0@144"
// monitors separated by ';', each WIDTHxHEIGHT[+X+Y][@DPI]. Each offset has its own sign ('+' or
// '-', and "+-1920" reads as -1920); a monitor without one stands just right of the one before
// (the first at 0,0), and one without a DPI has 96. Every work area is its monitor less a 40-pixel
// task bar at the bottom.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/window_types.h"

namespace tavn {

struct Monitor {
  WindowRect rect;
  WindowRect work;
  std::uint32_t dpi = 96;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

inline constexpr std::uint32_t kDefaultMonitorDpi = 96;
inline constexpr std::uint32_t kMinMonitorDpi = 48;
inline constexpr std::uint32_t kMaxMonitorDpi = 960;
inline constexpr std::int32_t kTaskBarHeight = 40;
// Smaller than this no screen is made, and the task bar must leave a work area.
inline constexpr std::int32_t kMinMonitorSide = 64;
inline constexpr std::int32_t kMaxMonitorSide = 16384;
// Messages carry screen points as two signed 16-bit halves, so the desktop stays inside them.
inline constexpr std::int32_t kMinScreenCoordinate = -32768;
inline constexpr std::int32_t kMaxScreenCoordinate = 32767;
inline constexpr std::size_t kMaxMonitors = 64;

// A monitor whose work area is the rectangle less the task bar.
Monitor monitor_with_task_bar(WindowRect rect, std::uint32_t dpi);

// One 1920x1080 monitor at 0,0 with 96 DPI.
std::vector<Monitor> default_monitor_layout();

// Whether the monitors can make a desktop: at least one and at most kMaxMonitors, each
// kMinMonitorSide to kMaxMonitorSide pixels a side, inside the screen coordinates, with a DPI in
// kMinMonitorDpi..kMaxMonitorDpi and a work area inside it; the primary at 0,0 (Win32 keeps it
// there); no two overlapping. The error says which rule the layout breaks.
std::expected<void, std::string> check_monitor_layout(const std::vector<Monitor>& monitors);

// Reads the text form; the error names the monitor that is wrong and why, leaving it to the caller
// to name the whole text.
std::expected<std::vector<Monitor>, std::string> parse_monitor_layout(std::string_view text);

}  // namespace tavn
