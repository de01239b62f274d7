// SPDX-License-Identifier: Apache-2.0
#include "window/published_window.h"

#include <atomic>

namespace tavn::settings_window {
namespace {

// Zero stands for no window, so a single atomic word carries both the handle and its absence, and
// a reader on another thread cannot see half a change.
std::atomic<std::uint64_t> published{0};

}  // namespace

void publish_settings_window(WindowHandle window) { published.store(window.value); }

void clear_published_settings_window() { published.store(0); }

std::optional<WindowHandle> published_settings_window() {
  const std::uint64_t value = published.load();
  if (value == 0) return std::nullopt;
  return WindowHandle{value};
}

}  // namespace tavn::settings_window
