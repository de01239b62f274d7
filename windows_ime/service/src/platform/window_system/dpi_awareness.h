// SPDX-License-Identifier: Apache-2.0
#pragma once
// The DPI awareness of threads and windows, and what it changes: SetThreadDpiAwarenessContext,
// GetThreadDpiAwarenessContext and LogicalToPhysicalPoint(ForPerMonitorDPI).
//
// A thread follows the process's awareness until it sets its own; a window keeps the awareness
// its thread had when it was made. While nothing was declared at all the desktop answers as to an
// aware program: physical pixels everywhere, which is what it did before awareness existed here
// and what the service (aware from its first line) sees.
//
// A DPI-unaware window's logical points are its physical ones shrunk towards its monitor's
// top-left corner by 96 / that monitor's DPI, so a point never changes monitor on conversion.
#include <cstdint>
#include <expected>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// The thread's awareness before the change (none while it followed a process that declared
// nothing); ERROR_INVALID_PARAMETER for a value that names no context, and nothing changes.
std::expected<std::optional<DpiAwarenessContext>, std::uint32_t> set_thread_dpi_awareness_context(
    DpiAwarenessContext context);
// The calling thread's own, else the process's; none while neither was declared.
std::optional<DpiAwarenessContext> thread_dpi_awareness_context();
// For tests: the calling thread follows the process again.
void reset_thread_dpi_awareness();

// Unaware and UnawareGdiScaled; an undeclared awareness counts as aware (see above).
bool is_dpi_unaware(std::optional<DpiAwarenessContext> awareness);

// LogicalToPhysicalPoint: an unaware window's point scaled by its monitor's DPI / 96 about the
// monitor's top-left corner (rounded to nearest), an aware window's unchanged; none for a window
// that is gone. LogicalToPhysicalPointForPerMonitorDPI does the same (user32's optional entry).
std::optional<WindowPoint> logical_to_physical_point(WindowHandle window, WindowPoint point);

}  // namespace tavn
