// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_buttons.h"

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "ui/accessible_props_clear.h"

namespace tavn {

// Tears down the accessible buttons and answers their messages, passing an invoked button on to
// its parent as a command. Accessible properties are cleared while the window still exists, before
// it is destroyed.
void destroy_candidate_buttons(CandidateButtonList& buttons) {
  for (std::optional<CandidateButton>& button : buttons) {
    if (!button) break;
    (void)clear_accessible_props(button->window);
    (void)destroy_window(button->window);
    button.reset();
  }
  // Swapping with a temporary also gives back the vector's storage, which clear() would keep.
  CandidateButtonList().swap(buttons);
}

std::intptr_t candidate_button_subclass_proc(WindowHandle button, std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam, std::uintptr_t, std::uintptr_t) {
  switch (message) {
    case kWmMouseActivate: return kMaNoActivate;
    case kWmNcHitTest: return kHtTransparent;
    case kBmClick:
      // The handle travels in lparam because all buttons share one command id.
      if (const std::optional<WindowHandle> parent = get_parent(button)) {
        (void)send_message(*parent, kWmCommand, kCandidateButtonCommand, static_cast<std::intptr_t>(button.value));
      }
      return 0;
    default: return def_subclass_proc(button, message, wparam, lparam);
  }
}

}  // namespace tavn
