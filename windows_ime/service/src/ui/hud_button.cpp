// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_button.h"

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn {

std::intptr_t hud_button_subclass_proc(WindowHandle button, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam, std::uintptr_t, std::uintptr_t command) {
  switch (message) {
    case kWmMouseActivate:
      return kMaNoActivate;
    case kWmNcHitTest:
      return kHtTransparent;
    case kBmClick:
      if (const std::optional<WindowHandle> parent = get_parent(button)) {
        (void)post_message(*parent, kWmCommand, command, static_cast<std::intptr_t>(button.value));
      }
      return 0;
    default:
      return def_subclass_proc(button, message, wparam, lparam);
  }
}

}  // namespace tavn
