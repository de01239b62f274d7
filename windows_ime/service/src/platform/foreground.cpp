// SPDX-License-Identifier: Apache-2.0
#include "platform/foreground.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/window_system/window_focus.h"

namespace tavn {
namespace {

// This program's own file name, lower case, as another process would see it.
std::optional<std::string> own_image() {
  std::array<char, 4096> path{};
  // readlink writes no terminating NUL, so the returned length alone bounds the name.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return std::nullopt;
  std::string name(path.data(), static_cast<std::size_t>(length));
  // Without a slash, npos + 1 wraps to 0 and the whole text is kept; "/opt/a/Tool" gives "Tool".
  name = name.substr(name.find_last_of('/') + 1);
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

std::optional<std::string> foreground_process_image() {
  // Another program's record takes precedence; the own active window is asked about only without
  // one.
  if (const auto other = foreign_foreground()) return other->process_image;
  if (get_active_window()) return own_image();
  return std::nullopt;
}

std::optional<int> user_notification_state() { return std::nullopt; }

std::optional<std::uint64_t> foreground_focus_window() {
  const auto info = get_gui_thread_info();
  if (!info || !info->focus) return std::nullopt;
  return info->focus->value;
}

}  // namespace tavn
