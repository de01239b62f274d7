// SPDX-License-Identifier: Apache-2.0
#pragma once
// Device contexts of every kind share one numbering, so that a number names one context, whichever
// part of the window system handed it out; inside the window system only.
#include <cstdint>

namespace tavn::window_system {

// Never 0, never repeated.
std::uint64_t new_device_context_number();

}  // namespace tavn::window_system
