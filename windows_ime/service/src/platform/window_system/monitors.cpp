// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/monitors.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

#include "platform/window_system/monitor_list.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_diagnostics.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace window_system {
namespace {

// Answers which monitor a point, rectangle or window belongs to, and the DPI and screen metrics
// that follow. Everything reads one shared, immutable list: a query takes a shared_ptr to it under
// the mutex and then computes without the lock, so a replacement never alters a list in use. The
// first query builds the list from the environment, and later installs swap in a whole new one
// under a higher generation. Handles carry that generation, which is how those of an earlier
// layout are told apart.
constexpr const char* kMonitorsVariable = "TAVN_MONITORS";
constexpr unsigned kIndexBits = 16;

// A null list means that the next query must read the environment.
struct MonitorState {
  std::mutex mutex;
  std::shared_ptr<const MonitorList> list;
  // Kept apart from the list so that it survives a reload: the next list still gets a number no
  // earlier handle carries.
  std::uint64_t last_generation = 0;
};

MonitorState& state() {
  static MonitorState* const kept = new MonitorState;  // outlives every thread at exit
  return *kept;
}

struct EnvironmentLayout {
  std::vector<Monitor> monitors;
  // Handed back rather than reported here, since the caller holds the state's mutex at this point.
  std::optional<std::string> refusal;  // the diagnostics line
};

EnvironmentLayout layout_from_environment() {
  const char* value = std::getenv(kMonitorsVariable);
  if (value == nullptr || *value == '\0') return {default_monitor_layout(), std::nullopt};
  auto parsed = parse_monitor_layout(value);
  if (parsed) return {std::move(*parsed), std::nullopt};
  return {default_monitor_layout(), std::string(kMonitorsVariable) + " \"" + value + "\": " + parsed.error() +
                                        "; using one 1920x1080 monitor at 96 dpi"};
}

// Under the state's lock.
void install(MonitorState& monitors, std::vector<Monitor> layout) {
  auto list = std::make_shared<MonitorList>();
  // Counting up before use makes the first generation 1, so 0 stays free for the empty handle.
  list->generation = ++monitors.last_generation;
  list->monitors = std::move(layout);
  monitors.list = std::move(list);
}

// Zero exactly for a point inside the rectangle. For a monitor spanning x 0 to 1920, x = 1919
// gives dx 0 and x = 1920 gives dx 1. Without the + 1, a point on the first column of the
// neighbour to the right would tie with this monitor.
std::int64_t squared_distance(const WindowRect& rect, WindowPoint point) {
  // The rectangle's last pixels are right - 1 and bottom - 1.
  const std::int64_t dx = point.x < rect.left ? std::int64_t{rect.left} - point.x
                          : point.x >= rect.right ? std::int64_t{point.x} - rect.right + 1
                                                  : 0;
  const std::int64_t dy = point.y < rect.top ? std::int64_t{rect.top} - point.y
                          : point.y >= rect.bottom ? std::int64_t{point.y} - rect.bottom + 1
                                                   : 0;
  return dx * dx + dy * dy;
}

std::int64_t overlap_area(const WindowRect& a, const WindowRect& b) {
  const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  // Both sides are tested because two negative ones would multiply to a positive area: 100x100
  // squares at (0, 0) and (200, 200) give -100 and -100, which is no overlap.
  return width > 0 && height > 0 ? width * height : 0;
}

MonitorHandle handle_of(const MonitorList& list, std::size_t index) {
  // The low 16 bits hold the index plus one and the rest the generation: generation 2, index 0
  // gives 0x20001.
  return MonitorHandle{(list.generation << kIndexBits) | (index + 1)};
}

// The monitor a handle names in the current list, with that list kept alive.
struct NamedMonitor {
  // Owns the list that monitor() refers into, so the reference is good only while this object
  // lives.
  std::shared_ptr<const MonitorList> list;
  std::size_t index = 0;
  const Monitor& monitor() const { return list->monitors[index]; }
};

std::optional<NamedMonitor> named_monitor(MonitorHandle handle) {
  auto list = current_monitor_list();
  const std::uint64_t index_plus_one = handle.value & ((std::uint64_t{1} << kIndexBits) - 1);
  // A handle from an earlier layout fails on the generation, even when its index would still fit
  // the current list.
  if ((handle.value >> kIndexBits) != list->generation || index_plus_one == 0 ||
      index_plus_one > list->monitors.size()) {
    return std::nullopt;
  }
  return NamedMonitor{std::move(list), static_cast<std::size_t>(index_plus_one - 1)};
}

// Child windows are placed by their root's rectangle, so a child lying on another monitor still
// gets the monitor of its top-level window.
std::optional<WindowRect> top_level_rect(WindowHandle window) {
  const auto root = get_root(window);
  return root ? get_window_rect(*root) : std::nullopt;
}

}  // namespace

std::shared_ptr<const MonitorList> current_monitor_list() {
  MonitorState& monitors = state();
  std::optional<std::string> refusal;
  std::shared_ptr<const MonitorList> list;
  {
    const std::lock_guard lock(monitors.mutex);
    // The check and the install share one lock, so of several threads arriving first only one
    // reads the environment and has a refusal to report.
    if (!monitors.list) {
      EnvironmentLayout layout = layout_from_environment();
      refusal = std::move(layout.refusal);
      install(monitors, std::move(layout.monitors));
    }
    list = monitors.list;
  }
  // Outside the lock: the sink may ask about monitors itself.
  if (refusal) report_window_system_diagnostic(*refusal);
  return list;
}

// When this runs before the first query, the environment is not read at all, because the list is
// no longer null.
void replace_monitor_list(std::vector<Monitor> layout) {
  MonitorState& monitors = state();
  const std::lock_guard lock(monitors.mutex);
  install(monitors, std::move(layout));
}

std::size_t monitor_index_from_point(const std::vector<Monitor>& monitors, WindowPoint point) {
  std::size_t nearest = 0;
  std::int64_t nearest_distance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const std::int64_t distance = squared_distance(monitors[i].rect, point);
    // The strict comparison keeps the lowest index on a tie, so the primary wins against an
    // equally near monitor.
    if (distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// A window spanning x 1800 to 2300 over a border at 1920 has 120 columns on the left monitor and
// 380 on the right, so at equal heights the right one is chosen. Equal areas keep the lower index.
std::size_t monitor_index_from_rect(const std::vector<Monitor>& monitors, WindowRect rect) {
  std::size_t largest = 0;
  std::int64_t largest_area = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const std::int64_t area = overlap_area(monitors[i].rect, rect);
    if (area > largest_area) {
      largest = i;
      largest_area = area;
    }
  }
  if (largest_area > 0) return largest;
  // Reached for an empty rectangle or one off every monitor. The sum is made in 64 bits because
  // two large 32-bit edges could overflow; half of it fits again.
  const WindowPoint centre{static_cast<std::int32_t>((std::int64_t{rect.left} + rect.right) / 2),
                           static_cast<std::int32_t>((std::int64_t{rect.top} + rect.bottom) / 2)};
  return monitor_index_from_point(monitors, centre);
}

}  // namespace window_system

using window_system::current_monitor_list;

std::vector<MonitorHandle> enum_display_monitors() {
  const auto list = current_monitor_list();
  std::vector<MonitorHandle> handles;
  handles.reserve(list->monitors.size());
  for (std::size_t i = 0; i < list->monitors.size(); ++i) handles.push_back(window_system::handle_of(*list, i));
  return handles;
}

MonitorHandle monitor_from_point(WindowPoint point) {
  const auto list = current_monitor_list();
  // The index and the handle come from the same list; fetching it twice could pair an index with
  // another layout's generation.
  return window_system::handle_of(*list, window_system::monitor_index_from_point(list->monitors, point));
}

MonitorHandle monitor_from_rect(WindowRect rect) {
  const auto list = current_monitor_list();
  return window_system::handle_of(*list, window_system::monitor_index_from_rect(list->monitors, rect));
}

std::optional<MonitorHandle> monitor_from_window(WindowHandle window) {
  const auto rect = window_system::top_level_rect(window);
  if (!rect) return std::nullopt;
  return monitor_from_rect(*rect);
}

std::optional<MonitorInfo> monitor_info(MonitorHandle monitor) {
  // Asked before the handle is looked at, so a scripted failure also answers a call whose handle
  // names nothing.
  if (window_system::take_scripted_failure(FailingCall::MonitorInfo)) return std::nullopt;
  const auto named = window_system::named_monitor(monitor);
  if (!named) return std::nullopt;
  return MonitorInfo{named->monitor().rect, named->monitor().work, named->index == 0};
}

std::optional<std::uint32_t> dpi_for_monitor(MonitorHandle monitor) {
  const auto named = window_system::named_monitor(monitor);
  if (!named) return std::nullopt;
  return named->monitor().dpi;
}

std::uint32_t dpi_for_window(WindowHandle window) {
  const auto rect = window_system::top_level_rect(window);
  if (!rect) return kDefaultMonitorDpi;
  // Reads the DPI straight from one list instead of going through a handle, which a layout change
  // in between would turn stale.
  const auto list = current_monitor_list();
  return list->monitors[window_system::monitor_index_from_rect(list->monitors, *rect)].dpi;
}

namespace {

// 0: no override.
std::atomic<std::uint64_t> logpixels_override{0};
// Set beside each override so that an override of 0 is still told from none: it is stored as
// 0x100000000, and the cast on reading drops the bit.
constexpr std::uint64_t kOverridden = 1ULL << 32;

}  // namespace

std::uint32_t device_caps_logpixels() {
  const std::uint64_t overridden = logpixels_override.load(std::memory_order_relaxed);
  if (overridden != 0) return static_cast<std::uint32_t>(overridden);
  return current_monitor_list()->monitors.front().dpi;
}

std::optional<std::uint32_t> screen_logpixels() {
  if (window_system::take_scripted_failure(FailingCall::ScreenDc)) return std::nullopt;
  return device_caps_logpixels();
}

void override_screen_logpixels(std::optional<std::uint32_t> value) {
  logpixels_override.store(value ? (kOverridden | *value) : 0, std::memory_order_relaxed);
}

WindowRect virtual_screen() {
  const auto list = current_monitor_list();
  // Starts from a real monitor rather than from zeros, which would pull the origin into the union.
  // Monitors at x 0 to 1920 and -1280 to 0 give -1280 to 1920.
  WindowRect all = list->monitors.front().rect;
  for (const Monitor& monitor : list->monitors) {
    all.left = std::min(all.left, monitor.rect.left);
    all.top = std::min(all.top, monitor.rect.top);
    all.right = std::max(all.right, monitor.rect.right);
    all.bottom = std::max(all.bottom, monitor.rect.bottom);
  }
  return all;
}

// Each call takes the list anew; a caller that needs origin and size from one layout takes
// virtual_screen() once.
std::int32_t system_metric(int index) {
  switch (index) {
    case kSmCxScreen:
      return current_monitor_list()->monitors.front().rect.width();
    case kSmCyScreen:
      return current_monitor_list()->monitors.front().rect.height();
    case kSmXVirtualScreen:
      return virtual_screen().left;
    case kSmYVirtualScreen:
      return virtual_screen().top;
    case kSmCxVirtualScreen:
      return virtual_screen().width();
    case kSmCyVirtualScreen:
      return virtual_screen().height();
    default:
      return 0;
  }
}

void reload_monitors_from_environment() {
  window_system::MonitorState& monitors = window_system::state();
  const std::lock_guard lock(monitors.mutex);
  // Only the list is dropped. Lists already handed out stay valid for their holders, while earlier
  // handles stop matching even if the same layout is read again.
  monitors.list.reset();
}

}  // namespace tavn
