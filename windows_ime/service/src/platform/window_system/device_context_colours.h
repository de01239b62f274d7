// SPDX-License-Identifier: Apache-2.0
#pragma once
// The colours a device context was given live as long as the context: whoever ends a context
// drops them; inside the window system only.
#include <cstddef>
#include <cstdint>

namespace tavn::window_system {

// Called once the context is out of the contexts' table, without the desktop lock held.
void forget_device_context_colours(std::uint64_t dc);

// How many contexts have colours kept, so that a test sees ended contexts leave none behind.
std::size_t kept_device_context_colours();

}  // namespace tavn::window_system
