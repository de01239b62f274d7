// SPDX-License-Identifier: Apache-2.0
#include "ui/dpi.h"

#include <string>

#include "ui/ui_log.h"

namespace tavn {
namespace {

constexpr std::intptr_t kPerMonitorAwareV2 = -4;
constexpr std::uint32_t kLowestDpi = 48;
constexpr std::uint32_t kDefaultDpi = 96;

template <class Proc>
std::optional<Proc> system_entry(std::string_view library, std::string_view name) {
  const auto module = load_system_proc(library);
  if (!module) return std::nullopt;
  const auto proc = get_proc_address(*module, name);
  if (!proc) return std::nullopt;
  return reinterpret_cast<Proc>(*proc);
}

}  // namespace

std::optional<ModuleHandle> load_system_proc(std::string_view library) {
  // The loader wants a terminated name; the view need not be one.
  const std::string name(library);
  return load_library(name);
}

void set_process_dpi_awareness() {
  if (const auto set_context =
          system_entry<SetProcessDpiAwarenessContextProc>("user32.dll", "SetProcessDpiAwarenessContext")) {
    if ((*set_context)(kPerMonitorAwareV2) != 0) return;
  }
  if (const auto set_awareness = system_entry<SetProcessDpiAwarenessProc>("shcore.dll", "SetProcessDpiAwareness")) {
    if ((*set_awareness)(kProcessPerMonitorDpiAware) == kSOk) return;
  }
  ui_log().write(LogLevel::Warn, kDpiAwarenessFailedWarning);
}

std::uint32_t monitor_dpi_at_point(std::int32_t x, std::int32_t y) {
  const MonitorHandle monitor = monitor_from_point(WindowPoint{x, y});
  if (const auto dpi_for = system_entry<GetDpiForMonitorProc>("shcore.dll", "GetDpiForMonitor")) {
    std::uint32_t dpi_x = 0;
    std::uint32_t dpi_y = 0;
    if ((*dpi_for)(monitor, kMdtEffectiveDpi, &dpi_x, &dpi_y) == kSOk && dpi_x >= kLowestDpi) return dpi_x;
  }
  const auto logpixels = screen_logpixels();
  if (!logpixels || *logpixels < kLowestDpi) return kDefaultDpi;
  return *logpixels;
}

}  // namespace tavn
