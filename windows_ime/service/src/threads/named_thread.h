#pragma once
// The one way the service starts a long-lived thread: named, detached, and guarded, so that
// whatever leaves its body ends that thread only and reaches the panic hook (locks it held are
// left broken by their own guards).
#include <functional>
#include <source_location>
#include <string>

namespace tavn {

// Starts body on a new thread called name and lets it go. False, silently, when the system refuses
// the thread. The kernel is given the first 15 bytes of the name; logs and records use it whole.
// A panic without a location of its own is placed at the caller.
bool start_named_thread(std::string name, std::function<void()> body,
                        std::source_location where = std::source_location::current());

// The full name of the calling thread; empty for threads this starter did not start.
const std::string& current_thread_name() noexcept;

}  // namespace tavn
