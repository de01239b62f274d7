// SPDX-License-Identifier: Apache-2.0
#include "platform/native_editor_windows.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

std::uint64_t foreground_window() {
  const std::optional<WindowHandle> foreground = get_foreground_window();
  return foreground ? foreground->value : 0;
}

bool is_scintilla_window(std::uint64_t window) {
  constexpr std::string_view kScintilla = "scintilla";
  // GetClassNameW into 64 characters: a longer name is cut, so it cannot be "Scintilla".
  std::string name = window_class_name(WindowHandle{window}).substr(0, 63);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == kScintilla;
}

bool is_child_window(std::uint64_t parent, std::uint64_t window) {
  return is_child(WindowHandle{parent}, WindowHandle{window});
}

}  // namespace tavn::tip
