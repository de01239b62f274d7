// SPDX-License-Identifier: Apache-2.0
#pragma once
// Per-monitor DPI: the service declares itself aware at start-up and asks each monitor for its
// DPI, through entry points looked up by name so that it runs where they are missing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/system_library.h"

namespace tavn {

// Before any window exists. Falls back from the awareness context to the older call, and then
// to one WARN line.
void set_process_dpi_awareness();

// The DPI of the monitor nearest to the screen point (96 is 100 %); a monitor or screen that
// answers below 48 reads as 96.
std::uint32_t monitor_dpi_at_point(std::int32_t x, std::int32_t y);

// "user32.dll" or "shcore.dll"; none when the system lacks it.
std::optional<ModuleHandle> load_system_proc(std::string_view library);

inline constexpr std::string_view kDpiAwarenessFailedWarning =
    "DPI 感知设置全部失败，高 DPI 屏上候选窗位置可能偏移";

}  // namespace tavn
