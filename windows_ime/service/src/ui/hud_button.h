// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice HUD's accessible buttons: invisible BUTTON children laid over the stop and close
// rectangles for screen readers. The pointer goes through them to the HUD window beneath; a
// reader's invoke reaches the HUD as the button's WM_COMMAND.
#include <cstdint>

#include "platform/window_system/message_loop.h"

namespace tavn {

// The subclass id the HUD window installs it with; the reference data is the button's command
// (kHudStopCommand or kHudCancelCommand).
inline constexpr std::uintptr_t kHudButtonSubclassId = 1;

std::intptr_t hud_button_subclass_proc(WindowHandle button, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam, std::uintptr_t id, std::uintptr_t command);

}  // namespace tavn
