// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/monitors.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window_system/monitor_list.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

constexpr std::chrono::milliseconds kDisplayChangeTimeout{1000};

struct DpiChange {
  WindowHandle window;
  std::uint32_t dpi = 0;
  WindowRect suggested;
};

std::int32_t scaled(std::int32_t length, std::uint32_t new_dpi, std::uint32_t old_dpi) {
  return static_cast<std::int32_t>((std::int64_t{length} * new_dpi + old_dpi / 2) / old_dpi);
}

WindowRect scaled_around_top_left(const WindowRect& rect, std::uint32_t new_dpi, std::uint32_t old_dpi) {
  return WindowRect{rect.left, rect.top, rect.left + scaled(rect.width(), new_dpi, old_dpi),
                    rect.top + scaled(rect.height(), new_dpi, old_dpi)};
}

// A window's thread that was still running WM_DPICHANGED when its send timed out reads the
// rectangle later, so that rectangle lives until the window is gone.
struct KeptSuggestions {
  std::mutex mutex;
  std::vector<std::pair<WindowHandle, std::unique_ptr<WindowRect>>> rects;
};

KeptSuggestions& kept_suggestions() {
  static KeptSuggestions* const kept = new KeptSuggestions;
  return *kept;
}

void keep_suggestion(WindowHandle window, std::unique_ptr<WindowRect> rect) {
  KeptSuggestions& kept = kept_suggestions();
  const std::lock_guard lock(kept.mutex);
  std::erase_if(kept.rects, [](const auto& entry) { return !is_window(entry.first); });
  kept.rects.emplace_back(window, std::move(rect));
}

std::uint32_t dpi_at(const std::vector<Monitor>& monitors, const WindowRect& rect) {
  return monitors[window_system::monitor_index_from_rect(monitors, rect)].dpi;
}

}  // namespace

std::expected<void, std::string> set_monitors(std::vector<Monitor> monitors) {
  if (auto checked = check_monitor_layout(monitors); !checked) return checked;
  const std::vector<WindowHandle> windows = top_level_windows();
  std::vector<DpiChange> dpi_changes;
  const WindowRect primary = monitors.front().rect;
  {
    // Two changes at once must each compare with the layout they replace; the sends run after, so
    // a window told of a change may change the display again.
    static std::mutex change_mutex;
    const std::lock_guard lock(change_mutex);
    const auto before = window_system::current_monitor_list();
    for (const WindowHandle window : windows) {
      const auto rect = get_window_rect(window);
      if (!rect) continue;
      const std::uint32_t old_dpi = dpi_at(before->monitors, *rect);
      const std::uint32_t new_dpi = dpi_at(monitors, *rect);
      if (new_dpi != old_dpi) {
        dpi_changes.push_back({window, new_dpi, scaled_around_top_left(*rect, new_dpi, old_dpi)});
      }
    }
    window_system::replace_monitor_list(std::move(monitors));
  }

  const auto size_lparam = static_cast<std::intptr_t>(static_cast<std::uint32_t>(primary.width()) |
                                                      (static_cast<std::uint32_t>(primary.height()) << 16));
  for (const WindowHandle window : windows) {
    (void)send_message_timeout(window, kWmDisplayChange, kDisplayBitsPerPixel, size_lparam, kDisplayChangeTimeout);
  }
  for (const DpiChange& change : dpi_changes) {
    auto suggested = std::make_unique<WindowRect>(change.suggested);
    const auto both_halves = static_cast<std::uintptr_t>(change.dpi | (change.dpi << 16));
    const auto sent = send_message_timeout(change.window, kWmDpiChanged, both_halves,
                                           reinterpret_cast<std::intptr_t>(suggested.get()), kDisplayChangeTimeout);
    if (!sent && sent.error() == SendFailure::TimedOut) keep_suggestion(change.window, std::move(suggested));
  }
  return {};
}

}  // namespace tavn
