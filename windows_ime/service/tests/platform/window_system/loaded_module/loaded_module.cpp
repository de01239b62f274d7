// SPDX-License-Identifier: Apache-2.0
// A module as a text service is one: loaded with dlopen into a program, it makes its windows in
// the program's window system, not in a copy of its own.
#include <cstdint>

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_geometry.h"

namespace {

std::intptr_t loaded_procedure(tavn::WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (message == tavn::kWmUser) {
    // Answers the program that posted to it.
    (void)tavn::post_message(tavn::WindowHandle{static_cast<std::uint64_t>(lparam)}, tavn::kWmUser + 1, wparam, 0);
    return 0;
  }
  return tavn::def_window_proc(window, message, wparam, lparam);
}

}  // namespace

extern "C" std::uint64_t tavn_loaded_module_make_window() {
  (void)tavn::register_class(tavn::WindowClass{"TavnLoadedModuleWindow", loaded_procedure, 0});
  tavn::CreateWindowParams params;
  params.class_name = "TavnLoadedModuleWindow";
  params.style = tavn::kWsPopup;
  params.width = 10;
  params.height = 10;
  const auto window = tavn::create_window_ex(params);
  return window ? window->value : 0;
}
