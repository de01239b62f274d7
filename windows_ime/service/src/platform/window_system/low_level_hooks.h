// SPDX-License-Identifier: Apache-2.0
#pragma once
// The injected input's passage through the low-level hooks; inside the window system only.
#include <cstdint>

#include "platform/window_system/window_hooks.h"

namespace tavn::window_system {

// True when a hook ate the event: event points at its KeyboardHookEvent or MouseHookEvent.
bool run_low_level_hooks(HookKind kind, std::uintptr_t message, std::intptr_t event);

}  // namespace tavn::window_system
