// SPDX-License-Identifier: Apache-2.0
#include "platform/event_window.h"

#include <string>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

bool register_event_window_class(std::string_view class_name, EventWindowProc procedure) {
  WindowClass window_class;
  window_class.name = std::string(class_name);
  window_class.procedure = [procedure](WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam) { return procedure(window.value, message, wparam, lparam); };
  return register_class(std::move(window_class));
}

void unregister_event_window_class(std::string_view class_name) { (void)unregister_class(class_name); }

std::optional<std::uint64_t> create_message_only_window(std::string_view class_name, std::uint32_t* error) {
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.parent = kHwndMessage;
  const std::optional<WindowHandle> window = create_window_ex(params);
  if (!window) {
    if (error != nullptr) *error = get_last_error();
    return std::nullopt;
  }
  return window->value;
}

bool destroy_event_window(std::uint64_t window) { return window != 0 && destroy_window(WindowHandle{window}); }

void set_event_window_data(std::uint64_t window, std::intptr_t data) {
  if (window != 0) (void)set_window_long(WindowHandle{window}, WindowLong::UserData, data);
}

std::intptr_t event_window_data(std::uint64_t window) {
  return window == 0 ? 0 : get_window_long(WindowHandle{window}, WindowLong::UserData);
}

std::intptr_t default_event_window_proc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                        std::intptr_t lparam) {
  return def_window_proc(WindowHandle{window}, message, wparam, lparam);
}

}  // namespace tavn::tip
