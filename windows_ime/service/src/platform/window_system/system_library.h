// SPDX-License-Identifier: Apache-2.0
#pragma once
// LoadLibraryA and GetProcAddress for the system libraries whose newer entry points a program
// looks up by name so that it still starts where they are missing: user32.dll's
// SetProcessDpiAwarenessContext, LogicalToPhysicalPointForPerMonitorDPI and GetDpiForWindow (the
// window's monitor's DPI, 96 for a DPI-unaware window, 0 for a gone one), and shcore.dll's
// SetProcessDpiAwareness and GetDpiForMonitor. GetDpiForMonitor answers a DPI-unaware calling
// thread 96, as Windows virtualises it for such a program. A test removes an entry point or puts its own in its place to play an older or odd system.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

struct ModuleHandle {
  std::uint64_t value = 0;
  friend bool operator==(const ModuleHandle&, const ModuleHandle&) = default;
};

// The entry points' types, as the callers cast GetProcAddress's answer to them.
using SetProcessDpiAwarenessContextProc = std::int32_t (*)(std::intptr_t context);  // BOOL
using SetProcessDpiAwarenessProc = HResult (*)(std::int32_t awareness);
using GetDpiForMonitorProc = HResult (*)(MonitorHandle monitor, std::int32_t dpi_type, std::uint32_t* dpi_x,
                                         std::uint32_t* dpi_y);
using LogicalToPhysicalPointProc = std::int32_t (*)(WindowHandle window, WindowPoint* point);  // BOOL
using GetDpiForWindowProc = std::uint32_t (*)(WindowHandle window);
using SystemProc = void (*)();

// PROCESS_PER_MONITOR_DPI_AWARE and MDT_EFFECTIVE_DPI.
inline constexpr std::int32_t kProcessPerMonitorDpiAware = 2;
inline constexpr std::int32_t kMdtEffectiveDpi = 0;

// The module of a system library this desktop has (the name compared without letter case); none
// with ERROR_MOD_NOT_FOUND for another. Every load of one library answers the same handle.
std::optional<ModuleHandle> load_library(std::string_view name);
// The named entry point of the module; none with ERROR_PROC_NOT_FOUND.
std::optional<SystemProc> get_proc_address(ModuleHandle module, std::string_view name);

// For tests: the entry point answers none, or the given procedure, until restored.
void remove_system_proc(std::string_view library, std::string_view name);
void replace_system_proc(std::string_view library, std::string_view name, SystemProc procedure);
void restore_system_procs();

}  // namespace tavn
