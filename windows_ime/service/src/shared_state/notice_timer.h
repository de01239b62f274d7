// SPDX-License-Identifier: Apache-2.0
#pragma once
// The short-lived thread behind every timed HUD item: it waits out the item's time and then lets
// the caller decide, under the caller's own lock, whether the item is still the one to clear.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared_state/ui_handle.h"

namespace tavn {

// Seconds and nanoseconds as one wait; a wait too long to count in nanoseconds is held at the
// longest that can, rather than wrapping round to a wait that ends at once.
std::chrono::nanoseconds notice_wait(std::uint64_t seconds, std::uint32_t nanoseconds);

// Starts a thread called name that holds its own reference to the handle, waits through the
// handle's notice sleeper (for real when none is set), runs done and lets the reference go. False
// when the system refuses the thread: done never runs then.
bool start_notice_timer(const std::shared_ptr<UiHandle>& ui, std::string name, std::chrono::nanoseconds wait,
                        std::function<void(UiHandle&)> done);

}  // namespace tavn
