// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop's monitors and DPI: EnumDisplayMonitors, MonitorFromPoint / MonitorFromRect /
// MonitorFromWindow (all MONITOR_DEFAULTTONEAREST), GetMonitorInfoW, GetDpiForMonitor,
// GetDpiForWindow, GetDeviceCaps(LOGPIXELSX) of the screen, SetProcessDpiAwarenessContext and
// GetSystemMetrics for the screen and the virtual screen.
//
// The monitors come from TAVN_MONITORS (the form monitor_layout.h reads), read once on first use;
// unset or empty it is one 1920x1080 monitor at 96 DPI, and a value that cannot be read is
// reported with one diagnostics line and the default is used. A display change (set_monitors)
// tells every top-level window as Win32 does.
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/monitor_layout.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Names a monitor of the current layout; a display change makes new handles, and the old ones
// name nothing.
struct MonitorHandle {
  std::uint64_t value = 0;  // 0 never names a monitor
  friend auto operator<=>(const MonitorHandle&, const MonitorHandle&) = default;
};

struct MonitorInfo {
  WindowRect rect;
  WindowRect work;
  bool primary = false;  // MONITORINFOF_PRIMARY
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// GetSystemMetrics indices this layer answers.
inline constexpr int kSmCxScreen = 0;
inline constexpr int kSmCyScreen = 1;
inline constexpr int kSmXVirtualScreen = 76;
inline constexpr int kSmYVirtualScreen = 77;
inline constexpr int kSmCxVirtualScreen = 78;
inline constexpr int kSmCyVirtualScreen = 79;

// The colour depth WM_DISPLAYCHANGE reports.
inline constexpr std::uintptr_t kDisplayBitsPerPixel = 32;

// The monitors, the primary first.
std::vector<MonitorHandle> enum_display_monitors();
// The monitor containing the point, else the one whose rectangle is nearest to it.
MonitorHandle monitor_from_point(WindowPoint point);
// The monitor the rectangle overlaps most, else the one nearest to its centre.
MonitorHandle monitor_from_rect(WindowRect rect);
// The monitor the window's top-level window overlaps most; none for a window that is gone.
std::optional<MonitorHandle> monitor_from_window(WindowHandle window);
// None for a handle that names no monitor of the current layout, and when scripted to fail
// (FailingCall::MonitorInfo).
std::optional<MonitorInfo> monitor_info(MonitorHandle monitor);
// MDT_EFFECTIVE_DPI, the monitor's own whoever asks (shcore's GetDpiForMonitor entry tells an
// unaware thread 96); none for a handle that names no monitor.
std::optional<std::uint32_t> dpi_for_monitor(MonitorHandle monitor);
// The DPI of the window's monitor; 96 for a window that is gone.
std::uint32_t dpi_for_window(WindowHandle window);
// LOGPIXELSX (and LOGPIXELSY) of the screen: the primary monitor's DPI.
std::uint32_t device_caps_logpixels();
// GetDC of no window, GetDeviceCaps(LOGPIXELSX) and ReleaseDC: none when the screen's context
// cannot be had (FailingCall::ScreenDc).
std::optional<std::uint32_t> screen_logpixels();
// For tests: what the screen's context answers for LOGPIXELSX; none restores the primary's DPI.
void override_screen_logpixels(std::optional<std::uint32_t> value);

// The union of all monitors' rectangles.
WindowRect virtual_screen();
// SM_CXSCREEN / SM_CYSCREEN (the primary) and the four virtual-screen metrics; 0 for any other.
std::int32_t system_metric(int index);

// The DPI_AWARENESS_CONTEXT values, as Win32 numbers them.
enum class DpiAwarenessContext : std::int32_t {
  Unaware = -1,
  SystemAware = -2,
  PerMonitorAware = -3,
  PerMonitorAwareV2 = -4,
  UnawareGdiScaled = -5,
};
// A process sets its awareness once: true the first time, false (ERROR_ACCESS_DENIED) after.
bool set_process_dpi_awareness_context(DpiAwarenessContext context);
std::optional<DpiAwarenessContext> process_dpi_awareness_context();
// For tests: as a process that has not set it.
void reset_process_dpi_awareness();

// The display changes: the layout is replaced (when check_monitor_layout accepts it; else the
// error and nothing changes), then every top-level window gets WM_DISPLAYCHANGE (wparam the bits
// per pixel, lparam the primary's width | height << 16), and each one whose monitor's DPI changed
// gets WM_DPICHANGED (wparam the new DPI in both halves, lparam a pointer to the suggested
// rectangle: its rectangle scaled by new / old DPI around its top-left corner). A window's thread
// that does not take a message within a second is skipped.
std::expected<void, std::string> set_monitors(std::vector<Monitor> monitors);

// For tests: TAVN_MONITORS is read again at the next use, as at the first; no window is told.
void reload_monitors_from_environment();

}  // namespace tavn
