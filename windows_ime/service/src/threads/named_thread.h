// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one way the service starts a long-lived thread: named, detached, and guarded, so that
// whatever leaves its body ends that thread only and reaches the panic hook (locks it held are
// left broken by their own guards). The crash records learn of each start through a hook.
#include <cstddef>
#include <functional>
#include <source_location>
#include <string>

#include "ime_core/base/result.h"

namespace tavn {

// Starts body on a new thread called name and lets it go. False, silently, when the system refuses
// the thread. The kernel is given the first 15 bytes of the name; logs and records use it whole.
// A panic without a location of its own is placed at the caller.
bool start_named_thread(std::string name, std::function<void()> body,
                        std::source_location where = std::source_location::current());

// The stack of a worker thread that does not need more: what a spawned thread gets by default on
// the desktop, whatever stack limit the service was started under.
inline constexpr std::size_t kWorkerStackBytes = 2 * 1024 * 1024;

// start_named_thread on a stack of stack_bytes; the error is the system's reason the thread was
// refused, for callers that report it.
Result<void> start_named_thread_with_stack(std::string name, std::size_t stack_bytes, std::function<void()> body,
                                           std::source_location where = std::source_location::current());

// The full name of the calling thread; empty for threads this starter did not start.
const std::string& current_thread_name() noexcept;

// Called on every thread this starter starts, before its body, with the place it was started
// from; none until set. The crash records set it so that a fault names where its thread began.
using ThreadStartHook = void (*)(std::source_location where) noexcept;
void set_thread_start_hook(ThreadStartHook hook) noexcept;

}  // namespace tavn
